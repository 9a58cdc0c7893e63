// The entries' command lines: the program's path quoted whatever it holds, the
// selection only ever as the file manager's own arguments.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "app/integracao_ambiente.h"
#include "integracao/entradas.h"
#include "integracao/registro.h"

namespace velkora::integracao::teste {
namespace {

// Builds the menu and session-start entries for awkward program paths and reads them back as their
// consumers would: a small Exec parser for desktop entries, GLib's key file and shell parsing for
// Nemo, and a real run for the Nautilus script. Each `Argumento` keeps its text and whether it was
// quoted, so a test can tell a quoted path from a bare field code. The first tests compare paths
// and contents in memory, while the script test writes a script and a program that records its
// arguments, forks, and compares what arrived.
struct Argumento {
    std::string texto;
    // Set once a double quote opens anywhere in the argument. It lets the tests require that the
    // path is quoted and that %F is not.
    bool citado;
    bool operator==(const Argumento&) const = default;
};

// An Exec value as a desktop-entry reader takes it: the string escapes undone,
// split at blanks outside quotes, the quoting undone, then %% made %.
std::vector<Argumento> argumentos_exec(std::string_view valor) {
    std::string s;
    for (std::size_t i = 0; i < valor.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (valor[i] != '\\' || i + 1 == valor.size()) {
            s.push_back(valor[i]);
            continue;
        }
        switch (valor[++i]) {
            case 's':
                s.push_back(' ');
                break;
            case 'n':
                s.push_back('\n');
                break;
            case 't':
                s.push_back('\t');
                break;
            case 'r':
                s.push_back('\r');
                break;
            case '\\':
                s.push_back('\\');
                break;
            // An unknown escape keeps its backslash, because the quoting pass below may still need
            // it. Four backslashes in the file become two here and one after that pass.
            default:
                s.push_back('\\');
                s.push_back(valor[i]);
        }
    }
    std::vector<Argumento> saida;
    // Empty means no argument has begun, which differs from an argument with no text: a pair of
    // quotes alone still yields one, while a run of blanks yields none.
    std::optional<Argumento> atual;
    bool aspas = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (aspas) {
            // Inside quotes a backslash escapes just these four characters; before another one it
            // stands for itself.
            if (c == '\\' && i + 1 < s.size() && std::strchr("\"`$\\", s[i + 1]) != nullptr) {
                atual->texto.push_back(s[++i]);
            } else if (c == '"') {
                aspas = false;
            } else {
                atual->texto.push_back(c);
            }
        } else if (c == ' ') {
            if (atual) saida.push_back(*atual);
            atual.reset();
        } else {
            if (!atual) atual = Argumento{"", false};
            if (c == '"') {
                aspas = true;
                atual->citado = true;
            } else {
                atual->texto.push_back(c);
            }
        }
    }
    EXPECT_FALSE(aspas) << valor;
    if (atual) saida.push_back(*atual);
    // Done last, on finished arguments: "50%%" becomes "50%", while a lone percent sign stays, so
    // %F comes through as written.
    for (auto& a : saida) {
        std::string t;
        for (std::size_t i = 0; i < a.texto.size(); ++i) {
            t.push_back(a.texto[i]);
            if (a.texto[i] == '%' && i + 1 < a.texto.size() && a.texto[i + 1] == '%') ++i;
        }
        a.texto = t;
    }
    return saida;
}

// Counts line breaks. A raw one from the program's path would add a line to the entry and change
// the count, so the fixed totals below show that none got through.
std::size_t linhas(const std::string& texto) {
    return static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '\n'));
}

// Data folder, then configuration folder. The tests compare paths below them as text and write
// their real files elsewhere.
const PastasUsuario PASTAS{"/d", "/c"};

// A program whose path holds "%" is started through the shell, which GLib
// finds, with the path as an argument.
const std::vector<Argumento> PELO_SH = {
    {"/bin/sh", false}, {"-c", false}, {"exec \"$0\" \"$@\"", true}};

TEST(Entradas, ExecComOProgramaCitadoEOsArquivosComoCampo) {
    // Holds a character special to each layer the path goes through: blank, both quotes, dollar,
    // backtick, backslash, percent, line break and tab. It has to read back unchanged from each
    // kind of entry.
    const std::string exe = "/opt/v k/\"q\" $HOME `id` \\ 50% 'a'\n\tx/velkora";
    const auto entradas = entradas_menu(PASTAS, textos(Idioma::portugues), exe);
    ASSERT_EQ(entradas.size(), 6u);
    const std::vector<std::pair<std::string, std::size_t>> esperadas = {
        {"/d/nautilus/scripts/Copiar com Velkora", 0},
        {"/d/nautilus/scripts/Mover com Velkora", 0},
        {"/d/nemo/actions/com.quorvex.velkoracopy.copiar.nemo_action", 8},
        {"/d/nemo/actions/com.quorvex.velkoracopy.mover.nemo_action", 8},
        {"/d/kio/servicemenus/com.quorvex.velkoracopy.copiar.desktop", 11},
        {"/d/kio/servicemenus/com.quorvex.velkoracopy.mover.desktop", 11},
    };
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        const auto& e = entradas[i];
        EXPECT_EQ(e.caminho, esperadas[i].first);
        if (i < 2) continue;  // the scripts run in the test below
        SCOPED_TRACE(e.caminho);
        const auto exec = valores(e.conteudo, "Exec");
        ASSERT_EQ(exec.size(), 1u);
        // The entries come in pairs, copy then move: 0 and 1 for Nautilus, 2 and 3 for Nemo, 4 and
        // 5 for KDE. An even index is therefore a copy.
        const std::string opcao = i % 2 == 0 ? "--copiar" : "--mover";
        EXPECT_EQ(linhas(e.conteudo), esperadas[i].second);
        if (i >= 4) {
            std::vector<Argumento> argv = PELO_SH;
            // %F has to be an unquoted argument of its own for the file manager to put the
            // selection in its place, and it comes after "--" so that no file name is read as an
            // option.
            argv.insert(argv.end(), {{exe, true}, {opcao, false}, {"--", false}, {"%F", false}});
            EXPECT_EQ(argumentos_exec(exec[0]), argv);
            continue;
        }
        // Nemo takes the line apart with GLib's shell rules, after the key
        // file's own escapes.
        GKeyFile* chaves = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_data(chaves, e.conteudo.data(), e.conteudo.size(),
                                              G_KEY_FILE_NONE, nullptr));
        gchar* linha = g_key_file_get_string(chaves, "Nemo Action", "Exec", nullptr);
        gchar** argv = nullptr;
        ASSERT_TRUE(g_shell_parse_argv(linha, nullptr, &argv, nullptr));
        std::vector<std::string> lidos;
        for (gchar** a = argv; *a != nullptr; ++a)
            lidos.emplace_back(*a);
        // Nemo's line starts the program directly, without sh, and its percent sign is not
        // doubled: neither GLib step would undo a "%%", so the path would read back wrong.
        EXPECT_EQ(lidos, (std::vector<std::string>{exe, "--uris", opcao, "--", "%U"}));
        // GLib allocated all three; the arguments were copied into `lidos` first, so they can go.
        g_strfreev(argv);
        g_free(linha);
        g_key_file_free(chaves);
    }

    const auto inicio = entrada_inicio(PASTAS, exe);
    EXPECT_EQ(inicio.caminho, "/c/autostart/com.quorvex.velkoracopy.desktop");
    const auto exec = valores(inicio.conteudo, "Exec");
    ASSERT_EQ(exec.size(), 1u);
    // The session start takes the same way through sh as KDE's entries, since the path holds a
    // percent sign, but has no field for files.
    std::vector<Argumento> argv = PELO_SH;
    argv.insert(argv.end(), {{exe, true}, {"--bandeja", false}});
    EXPECT_EQ(argumentos_exec(exec[0]), argv);
    EXPECT_EQ(linhas(inicio.conteudo), 8u);
}

TEST(Entradas, RemocoesDeTodosOsIdiomas) {
    std::vector<std::string> caminhos;
    for (const auto& r : remocoes_menu(PASTAS)) {
        caminhos.push_back(r.caminho);
        // A script's name is a plain label that a user's own file may share, so its removal
        // carries a mark to check. The Nemo and KDE names hold the program's identifier and carry
        // none.
        EXPECT_EQ(r.marca.empty(), !r.caminho.starts_with("/d/nautilus/")) << r.caminho;
    }
    // Scripts are listed for each language because their names change with it and a removal must
    // find them whichever language wrote them; the other files have one name each.
    EXPECT_EQ(caminhos, (std::vector<std::string>{
                            "/d/nautilus/scripts/Copiar com Velkora",
                            "/d/nautilus/scripts/Mover com Velkora",
                            "/d/nautilus/scripts/Copy with Velkora",
                            "/d/nautilus/scripts/Move with Velkora",
                            "/d/nautilus/scripts/Copiar con Velkora",
                            "/d/nautilus/scripts/Mover con Velkora",
                            "/d/nemo/actions/com.quorvex.velkoracopy.copiar.nemo_action",
                            "/d/nemo/actions/com.quorvex.velkoracopy.mover.nemo_action",
                            "/d/kio/servicemenus/com.quorvex.velkoracopy.copiar.desktop",
                            "/d/kio/servicemenus/com.quorvex.velkoracopy.mover.desktop",
                        }));
}

class ScriptNautilus : public AmbienteIntegracao {
  protected:
    // Runs `script` as Nautilus does: in `pasta`, the items as its arguments.
    // Gives the arguments the program received.
    std::vector<std::string> executar(const std::string& script, const std::string& pasta,
                                      const std::vector<std::string>& itens) {
        const auto saida = raiz_ / "argumentos";
        const std::string variavel = "VK_SAIDA=" + saida;
        // Nautilus hands down its own working folder in PWD, not the script's.
        std::vector<std::string> ambiente = {variavel, "PATH=/usr/bin:/bin", "PWD=/"};
        // execve wants pointers to non-const characters but does not change them. The pointers
        // refer to the caller's strings, which outlive the call, and both lists must end in a null
        // pointer.
        std::vector<char*> argv{const_cast<char*>(script.c_str())};
        for (const auto& i : itens)
            argv.push_back(const_cast<char*>(i.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& v : ambiente)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        // The argument and environment lists are built before the fork, so the child has nothing
        // left to do but change folder and exec.
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(pasta.c_str()) == 0) execve(script.c_str(), argv.data(), envp.data());
            // Reached when chdir or execve fails. `_exit` ends the child without running the test
            // process's exit handlers or flushing its buffers a second time, and 127 fails the
            // status check below.
            _exit(127);
        }
        int estado = 0;
        waitpid(pid, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
        std::vector<std::string> recebidos;
        const auto texto = ler(saida);
        for (std::size_t i = 0; i < texto.size();) {
            const auto fim = texto.find('\0', i);
            recebidos.push_back(texto.substr(i, fim - i));
            i = fim + 1;
        }
        return recebidos;
    }
};

TEST_F(ScriptNautilus, CadaItemChegaInteiroComoCaminhoAbsoluto) {
    // The program stands in as a script that writes down its arguments, in a
    // folder whose name needs quoting too.
    const auto exe = raiz_ / "pro g'\"$`x/eco";
    // `for a do` goes through the positional parameters, and `>` empties the file on each run, so
    // the second run below reads back its own arguments alone.
    escrever(exe, "#!/bin/sh\nfor a do printf '%s\\0' \"$a\"; done > \"$VK_SAIDA\"\n");
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    const auto pasta = raiz_ / "vista";
    std::filesystem::create_directories(pasta);

    const auto entradas = entradas_menu(PASTAS, textos(Idioma::ingles), exe);
    const auto script = raiz_ / "script";
    // Entry 1 is the Nautilus move script. Its content is written under the test's folder instead
    // of its own path below "/d", with the mode that lets execve run it.
    ASSERT_EQ(gravar_entrada({script, entradas[1].conteudo, 0755}), std::nullopt);

    // The names are passed without creating the files. Two would run `touch canario` if the shell
    // expanded them, "*" would be matched against the folder, and "--copiar" would pass for an
    // option unless made absolute.
    const std::vector<std::string> itens = {
        "a b.txt",         "it's \"q\".txt",
        "linha\nnova",     "$(touch canario)",
        "`touch canario`", "--copiar",
        " espaço",         "/absoluto/x",
        "sub/y",           "*",
        "a\t--projeto\tX", "barra\\dupla\\\\",
    };
    const std::vector<std::string> esperados = {
        "--mover",
        "--",
        pasta + "/a b.txt",
        pasta + "/it's \"q\".txt",
        pasta + "/linha\nnova",
        pasta + "/$(touch canario)",
        pasta + "/`touch canario`",
        pasta + "/--copiar",
        pasta + "/ espaço",
        "/absoluto/x",
        pasta + "/sub/y",
        pasta + "/*",
        pasta + "/a\t--projeto\tX",
        pasta + "/barra\\dupla\\\\",
    };
    EXPECT_EQ(executar(script, pasta, itens), esperados);
    // The script runs in `pasta`, so an expanded `touch canario` would leave its file there; the
    // folder above is checked as well.
    EXPECT_FALSE(std::filesystem::exists(pasta + "/canario"));
    EXPECT_FALSE(std::filesystem::exists(raiz_ / "canario"));

    // From the root folder, no doubled slash.
    EXPECT_EQ(executar(script, "/", {"tmp"}), (std::vector<std::string>{"--mover", "--", "/tmp"}));
}

}  // namespace
}  // namespace velkora::integracao::teste
