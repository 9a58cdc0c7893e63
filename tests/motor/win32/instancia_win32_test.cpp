/*
 * Follows one instance id through its life: the first caller gets the lock, a second finds it
 * taken, and messages sent by id reach the server that took over the lock. When that server is
 * destroyed the id is free again, and sending to an id nobody holds gives an error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <variant>

#include "motor/win/instancia.h"

namespace motor {
namespace {

TEST(InstanciaWindows, PrimeiraSeguraOTuboEAsOutrasEntregam) {
    // Seed and clock make the id differ between runs, so another run on the machine cannot hold
    // it.
    const std::string id =
        "com.quorvex.velkoracopy.teste-" +
        std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    auto primeira = ocupar_instancia(id);
    ASSERT_TRUE(std::holds_alternative<TravaInstancia>(primeira));
    EXPECT_TRUE(std::holds_alternative<InstanciaOcupada>(ocupar_instancia(id)));

    std::string recebido;
    std::atomic<int> entregas{0};
    {
        ServidorInstancia servidor(std::move(std::get<TravaInstancia>(primeira)), 1 << 16,
                                   [&](std::string dados) {
                                       recebido = std::move(dados);
                                       ++entregas;
                                       return true;
                                   });
        const std::string mensagem = "[\"--copiar\",\"C:\\\\a b\"]" + std::string(10000, 'x');
        EXPECT_EQ(entregar_a_instancia(id, mensagem), std::nullopt);
        // Read without a lock: the test counts on delivery returning only after the handler has
        // run.
        EXPECT_EQ(recebido, mensagem);
        EXPECT_EQ(entregar_a_instancia(id, "de novo"), std::nullopt);
        EXPECT_EQ(recebido, "de novo");
        EXPECT_EQ(entregas.load(), 2);
    }
    // Gone with its holder: the next start is the first again.
    EXPECT_TRUE(std::holds_alternative<TravaInstancia>(ocupar_instancia(id)));
    EXPECT_NE(entregar_a_instancia(id + ".ninguem", "x"), std::nullopt);
}

}  // namespace
}  // namespace motor
