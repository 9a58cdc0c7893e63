// The file managers' entries read by the parsers that really take them apart:
// each selected item reaches the program as the one source it names, and
// nothing in a name can pass for an option.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "app/integracao_ambiente.h"
#include "integracao/entradas.h"
#include "integracao/origens.h"
#include "lib/inicio.h"
#include "projetos/atalho.h"
#include "projetos/pendente.h"

namespace velkora::integracao::teste {
namespace {

// Names that a file manager may hand over, each of which some way of passing
// them mangles.
const std::vector<std::string> NOMES = {
    "a\t--projeto\tX", "barra\\invertida", "duas\\\\barras", "termina\\", "aspas \" e ' e `",
    "$HOME e $(id)",   "linha\nnova",      "--bandeja",      "--",        "-n",
    "100% %U %F",      " espaço e ; # &",  "é ü 漢",
};

const PastasUsuario PASTAS_TESTE{"/d", "/c"};

std::vector<std::string> argv_de(gchar** argv) {
    std::vector<std::string> saida;
    for (gchar** a = argv; a != nullptr && *a != nullptr; ++a)
        saida.emplace_back(*a);
    return saida;
}

GKeyFile* ler_chaves(const std::string& conteudo) {
    GKeyFile* chaves = g_key_file_new();
    EXPECT_TRUE(g_key_file_load_from_data(chaves, conteudo.data(), conteudo.size(), G_KEY_FILE_NONE,
                                          nullptr));
    return chaves;
}

// What the program takes from a command line: the batch and no other option.
void confere_linha(const std::vector<std::string>& argv, const std::vector<std::string>& caminhos,
                   const std::string& modo) {
    const auto lote = ler_origens_linha_comando(argv);
    ASSERT_TRUE(lote);
    EXPECT_EQ(lote->modo, modo);
    EXPECT_EQ(lote->caminhos, caminhos);
    EXPECT_EQ(projetos::ler_projeto_linha_comando(argv), std::nullopt);
    EXPECT_FALSE(iniciar_na_bandeja(argv));
}

class ExecDasEntradas : public AmbienteIntegracao {
  protected:
    void SetUp() override {
        AmbienteIntegracao::SetUp();
        for (const auto& n : NOMES)
            caminhos_.push_back(raiz_ / ("sel/" + n));
    }
    std::vector<std::string> caminhos_;
    velkora::teste::VariaveisSalvas saida_{"VK_SAIDA"};
};

// Nemo pastes the selection into Exec as text, each item between the quotes
// that Quote names, and runs the line through GLib's shell parser.
TEST_F(ExecDasEntradas, NemoChegaInteiroPeloAnalisadorDoGlib) {
    const std::string exe = "/opt/v k/it's \"q\" $x/velkora";
    const auto entradas = entradas_menu(PASTAS_TESTE, textos(Idioma::portugues), exe);
    for (std::size_t i = 2; i < 4; ++i) {
        SCOPED_TRACE(entradas[i].caminho);
        GKeyFile* chaves = ler_chaves(entradas[i].conteudo);
        gchar* exec = g_key_file_get_string(chaves, "Nemo Action", "Exec", nullptr);
        gchar* aspas = g_key_file_get_string(chaves, "Nemo Action", "Quote", nullptr);
        ASSERT_NE(exec, nullptr);
        EXPECT_FALSE(g_key_file_has_key(chaves, "Nemo Action", "EscapeSpaces", nullptr));
        const std::string q = aspas == nullptr                        ? ""
                              : std::string_view(aspas) == "double"   ? "\""
                              : std::string_view(aspas) == "single"   ? "'"
                              : std::string_view(aspas) == "backtick" ? "`"
                                                                      : "";
        // Nemo's token: the first % of the line.
        std::string linha = exec;
        const auto token = linha.find('%');
        ASSERT_NE(token, std::string::npos);
        ASSERT_EQ(linha.substr(token, 2), "%U");
        std::string insercao;
        for (const auto& c : caminhos_) {
            gchar* uri = g_filename_to_uri(c.c_str(), nullptr, nullptr);
            if (!insercao.empty()) insercao += " ";
            insercao += q + uri + q;
            g_free(uri);
        }
        linha.replace(token, 2, insercao);
        gchar** argv = nullptr;
        GError* erro = nullptr;
        ASSERT_TRUE(g_shell_parse_argv(linha.c_str(), nullptr, &argv, &erro))
            << (erro != nullptr ? erro->message : "");
        const auto recebido = argv_de(argv);
        EXPECT_EQ(recebido.front(), exe);
        confere_linha(recebido, caminhos_, i == 2 ? "copiar" : "mover");
        g_strfreev(argv);
        g_free(aspas);
        g_free(exec);
        g_key_file_free(chaves);
    }
}

// A KDE service menu's Exec follows the desktop entries' rules, as GLib's
// launcher does: the program, here a stand-in that writes down its arguments,
// is started with the files for %F.
TEST_F(ExecDasEntradas, KdeChegaInteiroPeloLancadorDoGlib) {
    const auto exe = raiz_ / "pro g'\"$`x/eco";
    escrever(exe,
             "#!/bin/sh\nfor a do printf '%s\\0' \"$a\"; done > \"$VK_SAIDA.parcial\"\n"
             "mv \"$VK_SAIDA.parcial\" \"$VK_SAIDA\"\n");
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    const auto entradas = entradas_menu(PASTAS_TESTE, textos(Idioma::portugues), exe);
    for (std::size_t i = 4; i < 6; ++i) {
        SCOPED_TRACE(entradas[i].caminho);
        const auto saida = raiz_ / ("argumentos" + std::to_string(i));
        setenv("VK_SAIDA", saida.c_str(), 1);
        GKeyFile* menu = ler_chaves(entradas[i].conteudo);
        const std::string grupo = i == 4 ? "Desktop Action copiar" : "Desktop Action mover";
        gchar* exec = g_key_file_get_string(menu, grupo.c_str(), "Exec", nullptr);
        ASSERT_NE(exec, nullptr);
        GKeyFile* aplicativo = g_key_file_new();
        g_key_file_set_string(aplicativo, "Desktop Entry", "Type", "Application");
        g_key_file_set_string(aplicativo, "Desktop Entry", "Name", "eco");
        g_key_file_set_string(aplicativo, "Desktop Entry", "Exec", exec);
        GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(aplicativo);
        ASSERT_NE(info, nullptr);
        GList* arquivos = nullptr;
        for (auto it = caminhos_.rbegin(); it != caminhos_.rend(); ++it)
            arquivos = g_list_prepend(arquivos, g_file_new_for_path(it->c_str()));
        GError* erro = nullptr;
        ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), arquivos, nullptr, &erro))
            << (erro != nullptr ? erro->message : "");
        // The bound only keeps a broken run from hanging.
        for (int espera = 0; espera < 600 && !std::filesystem::exists(saida); ++espera)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> recebido{exe};
        const auto texto = ler(saida);
        for (std::size_t p = 0; p < texto.size();) {
            const auto fim = texto.find('\0', p);
            recebido.push_back(texto.substr(p, fim - p));
            p = fim + 1;
        }
        confere_linha(recebido, caminhos_, i == 4 ? "copiar" : "mover");
        g_list_free_full(arquivos, g_object_unref);
        g_object_unref(info);
        g_key_file_free(aplicativo);
        g_free(exec);
        g_key_file_free(menu);
    }
}

// A program whose folder holds "%": the entries that GLib reads (the start
// with the session, a project's launcher, a service menu) are still taken and
// start it by its own path with their arguments.
TEST_F(ExecDasEntradas, PorcentoNoCaminhoDoPrograma) {
    const auto exe = raiz_ / "100% a%%b %U/eco";
    escrever(exe,
             "#!/bin/sh\nprintf '%s\\0' \"$0\" > \"$VK_SAIDA.parcial\"\n"
             "for a do printf '%s\\0' \"$a\"; done >> \"$VK_SAIDA.parcial\"\n"
             "mv \"$VK_SAIDA.parcial\" \"$VK_SAIDA\"\n");
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    const auto menu = entradas_menu(PASTAS_TESTE, textos(Idioma::portugues), exe);
    const struct {
        const char* nome;
        std::string conteudo;
        const char* grupo;
        std::vector<std::string> argumentos;
    } casos[] = {
        {"inicio", entrada_inicio(PASTAS_TESTE, exe).conteudo, "Desktop Entry", {"--bandeja"}},
        {"lancador",
         projetos::texto_lancador("P", exe, "abc"),
         "Desktop Entry",
         {"--projeto", "abc"}},
        {"kde", menu[4].conteudo, "Desktop Action copiar", {"--copiar", "--"}},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto saida = raiz_ / ("saida" + std::to_string(n++));
        setenv("VK_SAIDA", saida.c_str(), 1);
        GKeyFile* entrada = ler_chaves(c.conteudo);
        gchar* exec = g_key_file_get_string(entrada, c.grupo, "Exec", nullptr);
        ASSERT_NE(exec, nullptr);
        GKeyFile* aplicativo = g_key_file_new();
        g_key_file_set_string(aplicativo, "Desktop Entry", "Type", "Application");
        g_key_file_set_string(aplicativo, "Desktop Entry", "Name", "eco");
        g_key_file_set_string(aplicativo, "Desktop Entry", "Exec", exec);
        GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(aplicativo);
        ASSERT_NE(info, nullptr) << exec;
        GError* erro = nullptr;
        ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &erro))
            << (erro != nullptr ? erro->message : "");
        // The bound only keeps a broken run from hanging.
        for (int espera = 0; espera < 600 && !std::filesystem::exists(saida); ++espera)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> recebido;
        const auto texto = ler(saida);
        for (std::size_t p = 0; p < texto.size();) {
            const auto fim = texto.find('\0', p);
            recebido.push_back(texto.substr(p, fim - p));
            p = fim + 1;
        }
        std::vector<std::string> esperado{exe};
        esperado.insert(esperado.end(), c.argumentos.begin(), c.argumentos.end());
        EXPECT_EQ(recebido, esperado);
        g_object_unref(info);
        g_key_file_free(aplicativo);
        g_free(exec);
        g_key_file_free(entrada);
    }
}

}  // namespace
}  // namespace velkora::integracao::teste
