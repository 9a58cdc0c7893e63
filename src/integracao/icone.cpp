#include "integracao/icone.h"

#include "embutido.h"
#include "integracao/registro.h"

namespace velkora::integracao {

Entrada entrada_icone(const PastasUsuario& pastas) {
    const auto png = icone_padrao_png();
    return {pastas.dados + "/icons/hicolor/128x128/apps/com.quorvex.velkoracopy.png",
            std::string(reinterpret_cast<const char*>(png.data()), png.size()), 0644};
}

void instalar_icone() {
    PastasUsuario pastas;
    // Without the user's folders there is no path to build.
    if (pastas_usuario(pastas)) return;
    (void)gravar_entrada(entrada_icone(pastas));
}

}  // namespace velkora::integracao
