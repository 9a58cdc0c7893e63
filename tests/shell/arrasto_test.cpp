/*
 * Exercises drag regions and resize borders through plain coordinates: regions are read from JSON
 * and queried by point, while the border lookup takes a size, a point and a border width.
 */
#include <gtest/gtest.h>

#include "lib/arrasto.h"

namespace velkora {
namespace {

TEST(Arrasto, UltimaRegiaoQueContemOPontoDecide) {
    // A title bar that drags, with a button inside it that does not.
    const auto regioes = ler_regioes(vjson::Valor::parse(R"([
        {"x": 0, "y": 0, "width": 1040, "height": 40, "drag": true},
        {"x": 1000, "y": 5, "width": 30, "height": 30, "drag": false},
        {"x": "1", "y": 0, "width": 10, "height": 10, "drag": true},
        "lixo"
    ])"));
    // The entry whose x is a string and the bare string are dropped without losing the two good
    // ones.
    ASSERT_EQ(regioes.size(), 2u);
    EXPECT_TRUE(arrasta_em(regioes, 10, 10));
    EXPECT_TRUE(arrasta_em(regioes, 999.5, 20));
    EXPECT_FALSE(arrasta_em(regioes, 1000, 20));
    EXPECT_FALSE(arrasta_em(regioes, 1029.9, 34.9));
    // Right and bottom edges are exclusive: 1029.9 is still the button, 1030 is the bar again, and
    // y 40 is below it.
    EXPECT_TRUE(arrasta_em(regioes, 1030, 20));
    EXPECT_FALSE(arrasta_em(regioes, 10, 40));
    EXPECT_FALSE(arrasta_em({}, 10, 10));
    EXPECT_TRUE(ler_regioes(vjson::Valor::parse(R"({"x":1})")).empty());
}

TEST(Arrasto, BordasEQuinasParaRedimensionar) {
    const struct {
        double x, y;
        std::optional<Borda> borda;
    } casos[] = {
        {0, 0, Borda::noroeste},     {1039, 0, Borda::nordeste},    {0, 679, Borda::sudoeste},
        {1039, 679, Borda::sudeste}, {500, 2, Borda::norte},        {500, 675, Borda::sul},
        {3, 300, Borda::oeste},      {1035, 300, Borda::leste},     {6, 6, std::nullopt},
        {500, 300, std::nullopt},    {1033.9, 673.9, std::nullopt},
    };
    // With a border of 6 the right band lies past 1040 - 6 = 1034: 1035 hits it, 1033.9 does not.
    for (const auto& c : casos) {
        EXPECT_EQ(borda_em(1040, 680, c.x, c.y, 6), c.borda) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace velkora
