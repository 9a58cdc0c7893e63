#include "pasta_dados.h"

#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"
#include "motor/win/win.h"

PastaDados pasta_dados(std::string_view subpasta) {
    const auto raiz = motor::pasta_usuario(motor::PastaUsuario::aplicativos);
    if (!raiz) return {std::nullopt, "APPDATA não definido", {}};
    auto caminho = motor::juntar(*raiz, "VelkoraCopy");
    if (!subpasta.empty()) caminho = motor::juntar(caminho, subpasta);
    if (auto r = motor::criar_pastas(caminho, 0700); !r) {
        return {std::nullopt, motor::mensagem_sistema(r.erro()), caminho};
    }
    return {caminho, {}, caminho};
}
