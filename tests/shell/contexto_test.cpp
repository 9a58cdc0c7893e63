/*
 * Parses the configuration text built into the program with ler_contexto, checks the fields it
 * yields, then damages copies of that text and checks that each is refused with an error naming
 * the cause.
 */
#include <gtest/gtest.h>

#include "embutido.h"
#include "json/leitura.h"
#include "lib/contexto.h"

namespace velkora {
namespace {

TEST(Contexto, ConfiguracaoCompiladaNoPrograma) {
    auto contexto = ler_contexto(texto_configuracao(), tabela_paginas());
    ASSERT_TRUE(contexto) << contexto.erro();
    EXPECT_EQ(contexto->produto, "Velkora Copy");
    EXPECT_EQ(contexto->identificador, "com.quorvex.velkoracopy");
    EXPECT_EQ(contexto->pacote.nome, "velkora-copy");
    EXPECT_EQ(contexto->pacote.versao, "1.0.0");
    ASSERT_EQ(contexto->janelas.size(), 1u);
    const ConfiguracaoJanela* j = contexto->janela("main");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->url, "index.html");
    EXPECT_EQ(j->title, "Velkora Copy");
    EXPECT_EQ(j->width, 1040);
    EXPECT_EQ(j->height, 680);
    EXPECT_EQ(j->min_width, 900);
    EXPECT_EQ(j->min_height, 600);
    EXPECT_TRUE(j->center);
    EXPECT_FALSE(j->visible);
    EXPECT_FALSE(j->decorations);
    EXPECT_TRUE(j->resizable);
    EXPECT_TRUE(j->drag_drop);
    // The text holds "#111214", and its six hex digits become one number, 0x111214.
    EXPECT_EQ(j->background_rgb, 0x111214u);
    EXPECT_EQ(contexto->janela("outra"), nullptr);
    ASSERT_EQ(contexto->atualizador.endpoints.size(), 1u);
    EXPECT_TRUE(contexto->atualizador.endpoints[0].ends_with(
        "/v1/update/{{target}}/{{arch}}/{{current_version}}"));
    EXPECT_EQ(contexto->atualizador.install_mode, "basicUi");
    EXPECT_EQ(contexto->atualizador.installer_args,
              (std::vector<std::string>{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART"}));
    // Addresses are compared: the context points at the table passed in and holds no copy, so that
    // table must outlive it.
    EXPECT_EQ(contexto->paginas, &tabela_paginas());
    EXPECT_FALSE(icone_padrao_png().empty());
}

TEST(Contexto, ConfiguracaoInvalidaDizOQueFalta) {
    auto documento = vjson::Documento::parse(texto_configuracao());
    documento.erase("janelas");
    auto sem_janelas = ler_contexto(documento.dump(), tabela_paginas());
    ASSERT_FALSE(sem_janelas);
    EXPECT_NE(sem_janelas.erro().find("janelas"), std::string::npos) << sem_janelas.erro();
    // Seven characters, "#111214", give way to six, leaving a colour of five digits. If the colour
    // in the configuration changes, find returns npos and replace throws std::out_of_range, so
    // this literal must follow it.
    auto cor_ruim =
        ler_contexto(std::string(texto_configuracao())
                         .replace(std::string(texto_configuracao()).find("#111214"), 7, "#11121"),
                     tabela_paginas());
    ASSERT_FALSE(cor_ruim);
    EXPECT_NE(cor_ruim.erro().find("colour"), std::string::npos) << cor_ruim.erro();
}

}  // namespace
}  // namespace velkora
