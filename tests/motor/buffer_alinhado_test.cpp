/*
 * Checks that a buffer's address and size are multiples of ALINHAMENTO and that a move hands over
 * the memory itself.
 */
#include "motor/buffer_alinhado.h"

#include <gtest/gtest.h>

namespace motor {
namespace {

TEST(BufferAlinhado, AlinhadoEArredondado) {
    for (std::size_t pedido :
         {std::size_t{1}, std::size_t{4096}, std::size_t{4097}, std::size_t{1} << 20}) {
        BufferAlinhado b(pedido);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.dados()) % ALINHAMENTO, 0u);
        EXPECT_EQ(b.tamanho() % ALINHAMENTO, 0u);
        EXPECT_GE(b.tamanho(), pedido);
        // Less than one unit of padding, so an aligned request gains none.
        EXPECT_LT(b.tamanho() - pedido, ALINHAMENTO);
    }
}

TEST(BufferAlinhado, MoverDeixaOrigemVazia) {
    BufferAlinhado a(8192);
    auto* p = a.dados();
    BufferAlinhado b(std::move(a));
    EXPECT_EQ(b.dados(), p);
    // Otherwise both objects would own one block.
    EXPECT_EQ(a.dados(), nullptr);
    EXPECT_EQ(a.tamanho(), 0u);
}

}  // namespace
}  // namespace motor
