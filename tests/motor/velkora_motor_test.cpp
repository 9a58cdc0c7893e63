// The engine driver as a user runs it: a separate process, its exit status,
// its JSON on standard output and its messages on standard error.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
#include "motor/win/win.h"
#include "temporario_teste.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace motor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Saida {
    int codigo = -1;  // -1 for a driver ended from outside
    std::string saida;
    std::string erros;
};

// The running driver as a test acts on it: its process id, on Windows its handle.
#ifdef _WIN32
using Filho = HANDLE;
#else
using Filho = pid_t;
#endif

// Ends the driver at once, with no chance to clean up.
void matar(Filho filho) {
#ifdef _WIN32
    ::TerminateProcess(filho, static_cast<UINT>(-1));
#else
    ::kill(filho, SIGKILL);
#endif
}

// Asks the driver to stop as a user would: a signal; on Windows a console
// event, which only a program in the driver's console can send: the test
// joins it for the moment, ignoring the event itself. Whether it was sent.
bool interromper(Filho filho, int sinal) {
#ifdef _WIN32
    // A handler, not the ignoring flag, which the next driver would inherit.
    static const bool ignorando = ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
    if (!ignorando) return false;
    ::FreeConsole();
    if (!::AttachConsole(::GetProcessId(filho))) return false;
    const bool enviado = ::GenerateConsoleCtrlEvent(static_cast<DWORD>(sinal), 0) != 0;
    ::FreeConsole();
    return enviado;
#else
    return ::kill(filho, sinal) == 0;
#endif
}

#ifdef _WIN32
// The command line Windows programs split back into `args`: each one quoted,
// with the backslashes before a quote doubled.
std::wstring linha_de_comando(const std::vector<std::string>& args) {
    std::wstring linha;
    for (const auto& a : args) {
        if (!linha.empty()) linha += L' ';
        linha += L'"';
        std::size_t barras = 0;
        for (const wchar_t c : fs::path(a).wstring()) {
            if (c == L'\\') {
                ++barras;
                continue;
            }
            linha.append(c == L'"' ? barras * 2 + 1 : barras, L'\\');
            barras = 0;
            linha += c;
        }
        linha.append(barras * 2, L'\\');
        linha += L'"';
    }
    return linha;
}

// Runs `args`, its output streams into the files; the exit code. A driver
// that `durante` acts on gets a console of its own, hidden, so that a console
// event reaches it alone; that console's host may hold the files a moment
// after the driver ends.
int lancar(const std::vector<std::string>& args, const std::string& saida, const std::string& erros,
           const std::function<void(Filho)>& durante) {
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto abrir = [&](const std::wstring& nome, DWORD acesso, DWORD criacao) {
        return ::CreateFileW(nome.c_str(), acesso, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel,
                             criacao, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    inicio.wShowWindow = SW_HIDE;
    inicio.hStdInput = abrir(L"NUL", GENERIC_READ, OPEN_EXISTING);
    inicio.hStdOutput = abrir(fs::path(saida).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    inicio.hStdError = abrir(fs::path(erros).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    std::wstring linha = linha_de_comando(args);
    PROCESS_INFORMATION processo{};
    const BOOL criado =
        ::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE,
                         durante ? CREATE_NEW_CONSOLE : 0, nullptr, nullptr, &inicio, &processo);
    EXPECT_TRUE(criado) << ::GetLastError();
    for (HANDLE h : {inicio.hStdInput, inicio.hStdOutput, inicio.hStdError})
        ::CloseHandle(h);
    if (!criado) return -1;
    ::CloseHandle(processo.hThread);
    if (durante) durante(processo.hProcess);
    EXPECT_EQ(::WaitForSingleObject(processo.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD codigo = 0;
    EXPECT_TRUE(::GetExitCodeProcess(processo.hProcess, &codigo));
    ::CloseHandle(processo.hProcess);
    return static_cast<int>(codigo);
}
#endif

class Driver : public teste::PastaTemporaria {
  protected:
    // Runs the driver with `args`; `durante` gets it while it runs.
    Saida rodar(const std::vector<std::string>& args,
                const std::function<void(Filho)>& durante = {}) {
        std::vector<std::string> todos = {VELKORA_MOTOR};
        todos.insert(todos.end(), args.begin(), args.end());
        const std::string n = std::to_string(execucoes_++);
        const std::string saida = caminho(".saida" + n);
        const std::string erros = caminho(".erros" + n);
        Saida s;
#ifdef _WIN32
        s.codigo = lancar(todos, saida, erros, durante);
#else
        std::vector<char*> argv;
        for (auto& a : todos)
            argv.push_back(a.data());
        argv.push_back(nullptr);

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
        s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
#endif
        s.saida = conteudo(saida);
        s.erros = conteudo(erros);
        std::error_code ignorado;
        fs::remove(saida, ignorado);
        fs::remove(erros, ignorado);
        return s;
    }

  private:
    // Each run's output files take names of their own.
    unsigned execucoes_ = 0;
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
        {{"--limite-velocidade", "0", "a", "b"},
         "valor inválido para --limite-velocidade: \"0\" (bytes por segundo"},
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

TEST_F(Driver, AjudaMostraOUsoESaiComZero) {
    for (const char* pedido : {"--ajuda", "--help", "-h"}) {
        SCOPED_TRACE(pedido);
        const Saida s = rodar({pedido});
        EXPECT_EQ(s.codigo, 0);
        EXPECT_TRUE(s.saida.starts_with("uso: velkora-motor")) << s.saida;
        EXPECT_NE(s.saida.find("saída: 0"), std::string::npos);
        EXPECT_TRUE(s.erros.empty()) << s.erros;
    }
}

// What copies that died left where this one writes goes first, as the
// program sweeps it; a file a running copy holds locked stays.
TEST_F(Driver, VarreOsTemporariosDeCopiasMortas) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}});
    teste::construir(caminho("destino"), {{".vk7ffffff0-1.tmp", "orfao"},
                                          {"origem/.vk7ffffff1-2.tmp", "orfao"},
                                          {"origem/sub/.vk7ffffff1-3.tmp", "orfao"},
                                          {"origem/.vk7ffffff2-4.tmp", "em uso"},
                                          {"origem/.vk-nome.tmp", "outro"},
                                          {"ao_lado/.vk7ffffff1-5.tmp", "fora"}});
    auto em_uso = Arquivo::abrir(caminho("destino/origem/.vk7ffffff2-4.tmp"), {});
    ASSERT_TRUE(em_uso);
    ASSERT_TRUE(em_uso->bloquear_exclusivo());

    const Saida s = rodar({caminho("origem"), caminho("destino")});

    ASSERT_EQ(s.codigo, 0) << s.erros;
    EXPECT_EQ(teste::ler_arvore(caminho("destino")),
              (std::map<std::string, std::string>{{"ao_lado", "<pasta>"},
                                                  {"ao_lado/.vk7ffffff1-5.tmp", "fora"},
                                                  {"origem", "<pasta>"},
                                                  {"origem/.vk-nome.tmp", "outro"},
                                                  {"origem/.vk7ffffff2-4.tmp", "em uso"},
                                                  {"origem/a.txt", "a.txt"},
                                                  {"origem/sub", "<pasta>"},
                                                  {"origem/sub/b.txt", "sub/b.txt"}}));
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

// Ctrl+C, a kill and a closed terminal all cancel cleanly; on Windows Ctrl+C
// and Ctrl+Break (no program can send another the close of its console).
TEST_F(Driver, SinaisCancelamSemDeixarTemporario) {
#ifdef _WIN32
    const int sinais[] = {CTRL_C_EVENT, CTRL_BREAK_EVENT};
#else
    const int sinais[] = {SIGINT, SIGTERM, SIGHUP};
#endif
    teste::construir(caminho("origem"), {{"grande.bin", std::string(16 << 20, 'g')}});
    const auto temporario_aberto = [&] {
        for (const auto& e : fs::directory_iterator(caminho("destino"))) {
            if (e.path().filename().string().rfind(".vk", 0) == 0) return true;
        }
        return false;
    };
    bool todos_enviados = true;
    for (const int sinal : sinais) {
        SCOPED_TRACE(sinal);
        fs::create_directories(caminho("destino"));
        bool enviado = false;
        const Saida s = rodar(
            {"--limite-velocidade", "1048576", caminho("origem/grande.bin"), caminho("destino")},
            [&](Filho filho) {
                while (!temporario_aberto()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                enviado = interromper(filho, sinal);
                if (!enviado) matar(filho);
            });
        if (!enviado) {
            todos_enviados = false;
            fs::remove_all(caminho("destino"));
            continue;
        }
        EXPECT_EQ(s.codigo, 1) << s.erros;
        const json j = json::parse(s.saida);
        EXPECT_EQ(j["cancelada"], true);
        EXPECT_EQ(j["arquivosCopiados"], 0);
        EXPECT_TRUE(teste::ler_arvore(caminho("destino")).empty());
    }
    if (!todos_enviados) {
        GTEST_SKIP() << "os outros casos passaram; o sistema não envia Ctrl+Break ao console "
                        "de outro programa";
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
// Windows shows no process's open files: there a temporary file of the copy
// in the folder tells the same.
bool escrevendo_em([[maybe_unused]] Filho filho, const std::string& pasta) {
    std::error_code erro;
#ifdef _WIN32
    for (fs::recursive_directory_iterator it(pasta, erro), fim; !erro && it != fim;
         it.increment(erro)) {
        if (it->path().filename().string().starts_with(".vk")) return true;
    }
#else
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(filho) + "/fd", erro)) {
        const auto alvo = fs::read_symlink(e.path(), erro).string();
        if (alvo.rfind(pasta + "/", 0) == 0) return true;
    }
#endif
    return false;
}

// The copy's tree by its final names. A driver killed on Windows leaves its
// temporary file (Linux writes an unnamed one, which goes with the process);
// it holds no final name, and the application's clean-up of orphans removes it.
std::map<std::string, std::string> copia_final(const std::string& pasta) {
    auto arvore = teste::ler_arvore(pasta);
#ifdef _WIN32
    std::erase_if(arvore, [](const auto& entrada) {
        const std::string nome = fs::path(entrada.first).filename().string();
        return nome.starts_with(".vk") && nome.ends_with(".tmp");
    });
#endif
    return arvore;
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

        const Saida morto = rodar(lento, [&](Filho filho) {
            while (!escrevendo_em(filho, caminho("destino"))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            matar(filho);
        });
        EXPECT_EQ(morto.codigo, -1);
        // Whatever holds a name is whole.
        EXPECT_EQ(diferentes(origem, copia_final(caminho("destino/origem")), false),
                  std::vector<std::string>{});

        const Saida repetido = rodar(args);
        EXPECT_EQ(repetido.codigo, 0) << repetido.erros;
        EXPECT_EQ(diferentes(origem, copia_final(caminho("destino/origem")), true),
                  std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace motor
