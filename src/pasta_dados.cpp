#include "pasta_dados.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "motor/erros.h"

namespace {

std::optional<std::string> variavel(const char* nome) {
    const char* v = std::getenv(nome);
    // An empty value counts as unset: it would put the files in the working folder.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

std::optional<std::string> base() {
    if (auto appdata = variavel("APPDATA")) return appdata;
    if (auto config = variavel("XDG_CONFIG_HOME")) return config;
    if (auto home = pasta_pessoal()) return *home + "/.config";
    return std::nullopt;
}

// mkdir -p with 0700 for every folder it makes.
std::optional<std::string> criar_pastas(const std::string& caminho) {
    for (std::size_t fim = caminho.find('/', 1);; fim = caminho.find('/', fim + 1)) {
        const auto parte = caminho.substr(0, fim);
        if (!parte.empty() && mkdir(parte.c_str(), 0700) < 0 && errno != EEXIST) {
            return motor::mensagem_sistema(errno);
        }
        if (fim == std::string::npos) break;
    }
    struct stat st {};
    if (stat(caminho.c_str(), &st) < 0) return motor::mensagem_sistema(errno);
    if (!S_ISDIR(st.st_mode)) return motor::mensagem_sistema(ENOTDIR);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pasta_pessoal() {
    if (auto home = variavel("HOME")) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* achado = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &achado) != 0 || achado == nullptr ||
        pw.pw_dir == nullptr || *pw.pw_dir == '\0') {
        return std::nullopt;
    }
    return std::string(pw.pw_dir);
}

PastaDados pasta_dados(std::string_view subpasta) {
    const auto raiz = base();
    if (!raiz) return {std::nullopt, "APPDATA não definido", {}};
    auto caminho = *raiz + "/VelkoraCopy";
    if (!subpasta.empty()) caminho += "/" + std::string(subpasta);
    if (auto erro = criar_pastas(caminho)) return {std::nullopt, *erro, caminho};
    return {caminho, {}, caminho};
}
