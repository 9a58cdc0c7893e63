#include "pasta_dados.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "criar_pastas.h"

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
    if (auto erro = velkora::criar_pastas(caminho, 0700)) return {std::nullopt, *erro, caminho};
    return {caminho, {}, caminho};
}
