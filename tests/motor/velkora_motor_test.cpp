// The engine driver as a user runs it: a separate process, its exit status,
// its JSON on standard output and its messages on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "arvore_teste.h"
#include "temporario_teste.h"

extern char** environ;

namespace motor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Saida {
    int codigo = -1;
    std::string saida;
    std::string erros;
};

class Driver : public teste::PastaTemporaria {
  protected:
    // Runs the driver with `args`; `durante` gets its process id while it runs.
    Saida rodar(const std::vector<std::string>& args,
                const std::function<void(pid_t)>& durante = {}) {
        std::vector<std::string> todos = {VELKORA_MOTOR};
        todos.insert(todos.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : todos)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        const std::string saida = caminho(".saida");
        const std::string erros = caminho(".erros");
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&acoes);
        if (durante) durante(pid);
        int estado = 0;
        EXPECT_EQ(::waitpid(pid, &estado, 0), pid);
        Saida s;
        s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        s.saida = conteudo(saida);
        s.erros = conteudo(erros);
        fs::remove(saida);
        fs::remove(erros);
        return s;
    }
};

TEST_F(Driver, ArgumentosQueNaoServemSaemComDoisEUmaMensagem) {
    std::ofstream(caminho("pares_ruins")) << caminho("a") << "\t" << caminho("b") << "\nsem tab\n";
    // A bad line of a pair list, after one good line and one blank line.
    const std::string linhas_ruins[] = {
        "a\tb\tc",  // a third field
        "a\t\tb",   // two tabs
        "\tb",      // no origin
        "a\t",      // no destination
        "a\t\r",    // no destination once the CR goes
    };
    for (std::size_t i = 0; i < std::size(linhas_ruins); ++i) {
        std::ofstream(caminho("ruim" + std::to_string(i)), std::ios::binary)
            << "a\tb\r\n\r\n"
            << linhas_ruins[i] << "\n";
    }
    struct Caso {
        std::vector<std::string> args;
        std::string mensagem;
    };
    const Caso casos[] = {
        {{"--modo", "duplicar", "a", "b"}, "valor inválido para --modo: \"duplicar\""},
        {{"--se-ja-existir", "sempre", "a", "b"}, "valor inválido para --se-ja-existir"},
        {{"--paralelos", "-1", "a", "b"}, "valor inválido para --paralelos: \"-1\""},
        {{"--bloco", "18446744073709551616", "a", "b"}, "valor inválido para --bloco"},
        {{"--bloco"}, "a opção --bloco precisa de um valor"},
        {{"--rapido", "a", "b"}, "opção desconhecida: --rapido"},
        {{"so_origem"}, "faltam a origem e o destino"},
        {{"--pares", caminho("pares_ruins"), "extra"}, "--pares não aceita origens"},
        {{"--pares", caminho("pares_ruins")}, "linha 2: esperado \"origem<TAB>destino\""},
        {{"--pares", caminho("nao_ha")}, "não foi possível ler " + caminho("nao_ha")},
        {{"", "b"}, "uma origem está vazia"},
        {{"a", "", "b"}, "uma origem está vazia"},
        {{"a", ""}, "o destino está vazio"},
        {{"--", "a", ""}, "o destino está vazio"},
    };
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    for (std::size_t i = 0; i < std::size(linhas_ruins); ++i) {
        const std::string arquivo = caminho("ruim" + std::to_string(i));
        todos.push_back({{"--pares", arquivo}, arquivo + ", linha 3: esperado"});
    }
    for (const auto& c : todos) {
        SCOPED_TRACE(c.mensagem);
        const Saida s = rodar(c.args);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.saida.empty());
        EXPECT_NE(s.erros.find(c.mensagem), std::string::npos) << s.erros;
        EXPECT_NE(s.erros.find("uso: velkora-motor"), std::string::npos);
    }
}

TEST_F(Driver, CopiaVerificadaImprimeOResultadoEmJson) {
    const std::vector<teste::Entrada> arvore = {
        {"a.txt"}, {"sub/b.txt"}, {"sub/grande.bin", std::string(2 << 20, 'x')}, {"vazia/"}};
    teste::construir(caminho("origem"), arvore);
    const Saida s = rodar({"--algoritmo", "xxh3", "--copiar-pastas-vazias", "--", caminho("origem"),
                           caminho("destino")});
    ASSERT_EQ(s.codigo, 0) << s.erros;
    const json j = json::parse(s.saida);
    std::vector<std::string> chaves;
    const auto em_ordem = nlohmann::ordered_json::parse(s.saida);
    for (const auto& [chave, valor] : em_ordem.items())
        chaves.push_back(chave);
    EXPECT_EQ(chaves, (std::vector<std::string>{"arquivosCopiados", "bytesCopiados", "verificados",
                                                "renomeados", "cancelada", "duracaoMs",
                                                "substituidos", "pulados", "conflitos", "erros"}));
    EXPECT_EQ(j["arquivosCopiados"], 3);
    EXPECT_EQ(j["verificados"], 3);
    EXPECT_EQ(j["bytesCopiados"], 5 + 9 + (2 << 20));
    EXPECT_EQ(j["cancelada"], false);
    EXPECT_TRUE(j["erros"].empty());
    EXPECT_EQ(teste::ler_arvore(caminho("destino/origem")), teste::ler_arvore(caminho("origem")));
}

TEST_F(Driver, FalhasEConflitosNoJsonESaidaUm) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"b.txt"}, {"pasta/"}});
    teste::construir(caminho("destino"), {{"b.txt", "antigo"}});
    std::ofstream(caminho("pares"))
        << caminho("origem/a.txt") << "\t" << caminho("copia/a.txt") << "\n\n"
        << caminho("origem/pasta") << "\t" << caminho("copia/pasta") << "\n"
        << caminho("origem/ausente") << "\t" << caminho("copia/x") << "\n";
    const Saida pares = rodar({"--pares", caminho("pares")});
    EXPECT_EQ(pares.codigo, 1);
    const json lista = json::parse(pares.saida);
    EXPECT_EQ(lista["arquivosCopiados"], 1);
    ASSERT_EQ(lista["erros"].size(), 2u);
    EXPECT_EQ(lista["erros"][0], (json{{"caminho", caminho("origem/pasta")},
                                       {"destino", nullptr},
                                       {"mensagem", "não é um arquivo"}}));
    EXPECT_EQ(lista["erros"][1]["caminho"], caminho("origem/ausente"));

    const Saida conflito = rodar({caminho("origem/b.txt"), caminho("destino")});
    EXPECT_EQ(conflito.codigo, 1);
    EXPECT_NE(conflito.erros.find("1 conflitos sem decisão"), std::string::npos) << conflito.erros;
    const json c = json::parse(conflito.saida);
    ASSERT_EQ(c["conflitos"].size(), 1u);
    EXPECT_EQ(c["conflitos"][0]["destino"], caminho("destino/b.txt"));
    EXPECT_EQ(c["conflitos"][0]["tamanhoDestino"], 6);
    EXPECT_EQ(conteudo(caminho("destino/b.txt")), "antigo");
}

// Ctrl+C, a kill and a closed terminal all cancel cleanly.
TEST_F(Driver, SinaisCancelamSemDeixarTemporario) {
    teste::construir(caminho("origem"), {{"grande.bin", std::string(16 << 20, 'g')}});
    const auto temporario_aberto = [&] {
        for (const auto& e : fs::directory_iterator(caminho("destino"))) {
            if (e.path().filename().string().rfind(".vk", 0) == 0) return true;
        }
        return false;
    };
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sinal);
        fs::create_directories(caminho("destino"));
        const Saida s = rodar(
            {"--limite-velocidade", "1048576", caminho("origem/grande.bin"), caminho("destino")},
            [&](pid_t pid) {
                while (!temporario_aberto()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                ::kill(pid, sinal);
            });
        EXPECT_EQ(s.codigo, 1) << s.erros;
        const json j = json::parse(s.saida);
        EXPECT_EQ(j["cancelada"], true);
        EXPECT_EQ(j["arquivosCopiados"], 0);
        EXPECT_TRUE(teste::ler_arvore(caminho("destino")).empty());
    }
}

// A pair list written on Windows: a byte-order mark before the first path and
// CR before every line feed belong to no path.
TEST_F(Driver, ParesSemMarcaDeOrdemNemCr) {
    teste::construir(caminho("origem"), {{"one.txt"}, {"two.txt"}});
    std::ofstream(caminho("pares"), std::ios::binary)
        << "\xEF\xBB\xBF" << caminho("origem/one.txt") << "\t" << caminho("copia/one.txt")
        << "\r\n\r\n"
        << caminho("origem/two.txt") << "\t" << caminho("copia/two.txt") << "\r\n";
    const Saida s = rodar({"--pares", caminho("pares")});
    EXPECT_EQ(s.codigo, 0) << s.saida << s.erros;
    EXPECT_EQ(teste::ler_arvore(caminho("copia")),
              (std::map<std::string, std::string>{{"one.txt", "one.txt"}, {"two.txt", "two.txt"}}));
}

// Whether the process holds a file open inside `pasta`, named or not.
bool escrevendo_em(pid_t pid, const std::string& pasta) {
    std::error_code erro;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", erro)) {
        const auto alvo = fs::read_symlink(e.path(), erro).string();
        if (alvo.rfind(pasta + "/", 0) == 0) return true;
    }
    return false;
}

// The names of `copia` whose content is not that of `origem`, and with
// `completa` those `copia` lacks: trees of megabytes are not printed.
std::vector<std::string> diferentes(const std::map<std::string, std::string>& origem,
                                    const std::map<std::string, std::string>& copia,
                                    bool completa) {
    std::vector<std::string> nomes;
    for (const auto& [nome, dados] : copia) {
        const auto it = origem.find(nome);
        if (it == origem.end() || it->second != dados) nomes.push_back(nome);
    }
    if (completa) {
        for (const auto& par : origem) {
            if (!copia.contains(par.first)) nomes.push_back(par.first + " (falta)");
        }
    }
    return nomes;
}

TEST_F(Driver, MortoNoMeioNaoDeixaArquivoIncompletoEORepetirCompleta) {
    std::vector<teste::Entrada> arvore;
    for (int n = 0; n < 6; ++n) {
        // Above the size from which space is reserved up front, below 1 MiB.
        arvore.push_back(
            {"f" + std::to_string(n), std::string(100 * 1024, static_cast<char>('a' + n))});
    }
    arvore.push_back({"vazio"});
    teste::construir(caminho("origem"), arvore);
    const auto origem = teste::ler_arvore(caminho("origem"));
    const struct {
        const char* nome;
        std::vector<std::string> opcoes;
    } casos[] = {
        {"pular", {"--se-ja-existir", "pular"}},
        {"sincronizar", {"--modo", "sincronizar", "--manter-datas"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("destino"));
        fs::create_directories(caminho("destino"));
        auto args = c.opcoes;
        args.insert(args.end(), {"--paralelos", "2", caminho("origem"), caminho("destino")});
        auto lento = args;
        lento.insert(lento.begin(), {"--limite-velocidade", "65536"});

        const Saida morto = rodar(lento, [&](pid_t pid) {
            while (!escrevendo_em(pid, caminho("destino"))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(pid, SIGKILL);
        });
        EXPECT_EQ(morto.codigo, -1);
        // Whatever holds a name is whole.
        EXPECT_EQ(diferentes(origem, teste::ler_arvore(caminho("destino/origem")), false),
                  std::vector<std::string>{});

        const Saida repetido = rodar(args);
        EXPECT_EQ(repetido.codigo, 0) << repetido.erros;
        EXPECT_EQ(diferentes(origem, teste::ler_arvore(caminho("destino/origem")), true),
                  std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace motor
