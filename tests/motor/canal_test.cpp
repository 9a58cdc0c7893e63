/*
 * Checks the bounded channel's ends: items already queued still arrive after the senders close,
 * sending fails once no receiver is left, and several threads share both ends through copies
 * without losing or repeating an item.
 */
#include "motor/canal.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace motor {
namespace {

TEST(Canal, FechaParaReceptorQuandoEmissoresSomemEVazio) {
    auto [tx, rx] = criar_canal<int>(4);
    EXPECT_TRUE(tx.enviar(1));
    EXPECT_TRUE(tx.enviar(2));
    tx.fechar();
    EXPECT_EQ(rx.receber(), 1);
    EXPECT_EQ(rx.receber(), 2);
    EXPECT_EQ(rx.receber(), std::nullopt);
}

TEST(Canal, EnviarFalhaSemReceptorMesmoCheio) {
    auto [tx, rx] = criar_canal<int>(1);
    EXPECT_TRUE(tx.enviar(1));
    // The channel is full, so the second send may already be blocked when the receiver closes; it
    // has to return false either way.
    std::thread t([r = std::move(rx)]() mutable { r.fechar(); });
    EXPECT_FALSE(tx.enviar(2));
    t.join();
}

TEST(Canal, VariosProdutoresEConsumidoresEntregamCadaItemUmaVez) {
    auto [tx, rx] = criar_canal<int>(3);
    constexpr int por_produtor = 1000;
    std::vector<std::thread> threads;
    std::atomic<long> soma{0};
    std::atomic<int> recebidos{0};
    for (int p = 0; p < 4; ++p)
        threads.emplace_back([tx2 = tx, p]() mutable {
            for (int i = 0; i < por_produtor; ++i)
                tx2.enviar(p * por_produtor + i);
        });
    for (int c = 0; c < 3; ++c)
        threads.emplace_back([rx2 = rx, &soma, &recebidos]() mutable {
            while (auto v = rx2.receber()) {
                soma += *v;
                ++recebidos;
            }
        });
    // The threads hold their own copies. Were this one left open, the consumers would never see
    // the end and the joins would hang.
    tx.fechar();
    rx.fechar();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(recebidos.load(), 4 * por_produtor);
    long esperado = 0;
    for (int i = 0; i < 4 * por_produtor; ++i)
        esperado += i;
    EXPECT_EQ(soma.load(), esperado);
}

}  // namespace
}  // namespace motor
