/*
 * Checks how pause, resume and cancel reach waiting threads: aguardar and dormir_ate return true
 * to go on and false once cancelled. No test waits for its threads to block first, so each result
 * must hold in either order.
 */
#include "motor/controle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace motor {
namespace {

TEST(Controle, RegistroNovoSegueSemEsperar) {
    Controle c;
    EXPECT_FALSE(c.pausado());
    EXPECT_TRUE(c.aguardar());
}

TEST(Controle, CancelarAcordaTodosOsQueEsperamPausados) {
    Controle c;
    c.pausar();
    std::vector<std::thread> threads;
    std::atomic<int> falsos{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            if (!c.aguardar()) ++falsos;
        });
    c.cancelar();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(falsos.load(), 4);
    EXPECT_FALSE(c.pausado());
    EXPECT_FALSE(c.aguardar());
}

// One retomar undoes any number of pauses.
TEST(Controle, PausaNaoConta) {
    Controle c;
    c.pausar();
    c.pausar();
    c.retomar();
    EXPECT_FALSE(c.pausado());
    EXPECT_TRUE(c.aguardar());
}

TEST(Controle, RetomarLiberaQuemEspera) {
    Controle c;
    c.pausar();
    std::atomic<bool> seguiu{false};
    std::thread t([&] { seguiu = c.aguardar(); });
    c.retomar();
    t.join();
    EXPECT_TRUE(seguiu.load());
}

TEST(Controle, DormirAcordaNoCancelamento) {
    Controle c;
    // Starts as the opposite of the expected answer, so the thread must have set it.
    std::atomic<bool> resposta{true};
    std::thread t(
        [&] { resposta = c.dormir_ate(std::chrono::steady_clock::now() + std::chrono::hours(1)); });
    c.cancelar();
    t.join();
    EXPECT_FALSE(resposta.load());
    // A deadline already reached is not a cancellation, hence true.
    EXPECT_TRUE(Controle{}.dormir_ate(std::chrono::steady_clock::now()));
}

}  // namespace
}  // namespace motor
