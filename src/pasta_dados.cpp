/*
 * Picks a base folder, appends the program's own folder and creates it. Callers can tell the two
 * failures apart: `pedida` is empty when no base was found, and filled when creation failed.
 */
#include "pasta_dados.h"

#include <cstdlib>

#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"
#include "motor/win/win.h"

namespace {

std::optional<std::string> base() {
    // APPDATA names the folder itself on Windows, and lets tests place it.
    if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr && *appdata != '\0') {
        // An APPDATA that is set but empty counts as unset.
        return std::string(appdata);
    }
    return motor::pasta_usuario(motor::PastaUsuario::configuracao);
}

}  // namespace

PastaDados pasta_dados(std::string_view subpasta) {
    const auto raiz = base();
    if (!raiz) return {std::nullopt, "APPDATA não definido", {}};
    auto caminho = motor::juntar(*raiz, "VelkoraCopy");
    if (!subpasta.empty()) caminho = motor::juntar(caminho, subpasta);
    // Mode 0700 keeps other users out of the folders created here.
    if (auto r = motor::criar_pastas(caminho, 0700); !r) {
        return {std::nullopt, motor::mensagem_sistema(r.erro()), caminho};
    }
    return {caminho, {}, caminho};
}
