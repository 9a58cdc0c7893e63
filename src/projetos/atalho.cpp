#include "projetos/atalho.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "arquivo_texto.h"
#include "caminho_exe.h"
#include "entrada_desktop.h"
#include "escrita_atomica.h"
#include "motor/win/erros.h"
#include "pasta_dados.h"
#include "projetos/loja.h"

extern char** environ;

namespace velkora::projetos {

namespace {

std::optional<std::string> variavel(const char* nome) {
    const char* v = std::getenv(nome);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

// The value of `XDG_DESKTOP_DIR="..."` in user-dirs.dirs: "$HOME/..." or an
// absolute path, with backslash escapes. Anything else does not count.
std::optional<std::string> desktop_de_user_dirs(std::string_view texto, const std::string& casa) {
    constexpr std::string_view CHAVE = "XDG_DESKTOP_DIR";
    std::optional<std::string> achado;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        auto linha = texto.substr(0, fim);
        texto = fim == std::string_view::npos ? std::string_view{} : texto.substr(fim + 1);
        linha.remove_prefix(std::min(linha.find_first_not_of(" \t"), linha.size()));
        if (!linha.starts_with(CHAVE)) continue;
        linha.remove_prefix(CHAVE.size());
        linha.remove_prefix(std::min(linha.find_first_not_of(" \t"), linha.size()));
        if (!linha.starts_with('=')) continue;
        linha.remove_prefix(1);
        linha.remove_prefix(std::min(linha.find_first_not_of(" \t"), linha.size()));
        if (!linha.starts_with('"')) continue;
        std::string valor;
        bool fechado = false;
        for (std::size_t i = 1; i < linha.size(); ++i) {
            if (linha[i] == '"') {
                fechado = true;
                break;
            }
            if (linha[i] == '\\' && i + 1 < linha.size()) ++i;
            valor.push_back(linha[i]);
        }
        if (!fechado) continue;
        if (valor == "$HOME") {
            achado = casa;
        } else if (valor.starts_with("$HOME/")) {
            achado = casa + valor.substr(5);
        } else if (valor.starts_with('/')) {
            achado = valor;
        }
    }
    return achado;
}

}  // namespace

std::string nome_atalho(std::string_view nome) {
    std::string saida(nome);
    for (char& c : saida) {
        switch (c) {
            case '<':
            case '>':
            case ':':
            case '"':
            case '/':
            case '\\':
            case '|':
            case '?':
            case '*':
            case '\0':
                c = '-';
                break;
            default:
                break;
        }
    }
    return saida;
}

std::optional<std::string> pasta_area_de_trabalho() {
    if (auto pasta = variavel("XDG_DESKTOP_DIR")) return pasta;
    const auto casa = pasta_pessoal();
    if (!casa) return std::nullopt;
    const auto config = variavel("XDG_CONFIG_HOME").value_or(*casa + "/.config");
    std::string texto;
    if (!ler_arquivo_utf8(config + "/user-dirs.dirs", texto)) {
        if (auto pasta = desktop_de_user_dirs(texto, *casa)) return pasta;
    }
    return *casa + "/Desktop";
}

std::string texto_lancador(std::string_view nome, std::string_view executavel,
                           std::string_view id) {
    const auto nome_escapado = valor_texto(nome);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           nome_escapado +
           "\n"
           "Comment=" +
           valor_texto("Executar o projeto " + std::string(nome) + " no Velkora Copy") +
           "\n"
           "Exec=" +
           argumento_exec(executavel) + " --projeto " + std::string(id) +
           "\n"
           "Icon=com.quorvex.velkoracopy\n"
           "Terminal=false\n";
}

void marcar_confiavel_gio(const std::string& caminho) {
    posix_spawn_file_actions_t acoes;
    if (posix_spawn_file_actions_init(&acoes) != 0) return;
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&acoes, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    std::string programa = "gio", verbo = "set", chave = "metadata::trusted", valor = "true";
    std::string arquivo = caminho;
    char* argumentos[] = {programa.data(), verbo.data(), arquivo.data(),
                          chave.data(),    valor.data(), nullptr};
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, "gio", &acoes, nullptr, argumentos, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0) return;
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
}

Resultado<std::string> criar_atalho(std::string_view id, const MarcarConfiavel& marcar) {
    auto projeto = carregar_projeto(id);
    if (!projeto) return projeto.erro();
    // The stored record's id is what the launcher carries, and it need not be
    // the one asked for.
    if (!id_valido(projeto->id)) return ErroProjeto{std::string(ID_INVALIDO)};
    std::string exe;
    if (auto erro = caminho_exe(exe)) return ErroProjeto{std::move(*erro)};
    const auto pasta = pasta_area_de_trabalho();
    if (!pasta) return ErroProjeto{"pasta da área de trabalho não encontrada"};
    std::error_code erro;
    std::filesystem::create_directories(*pasta, erro);
    if (erro) return ErroProjeto{motor::mensagem_sistema(erro.value())};
    const auto nome = nome_atalho(projeto->nome);
    const auto caminho = *pasta + "/" + nome + ".desktop";
    if (auto falha = escrever_atomico(caminho, texto_lancador(nome, exe, projeto->id)))
        return ErroProjeto{std::move(*falha)};
    if (chmod(caminho.c_str(), 0755) < 0) return ErroProjeto{motor::mensagem_sistema(errno)};
    marcar(caminho);
    return caminho;
}

}  // namespace velkora::projetos
