#include "nome_caminho.h"

#include "motor/win/caminhos.h"

namespace velkora {

// The platform's own separators and roots ("\" and "C:\" on Windows) come
// from the layer; "." components are climbed over, lexically.
std::optional<std::string> ultimo_nome(std::string_view caminho) {
    motor::Caminho resto(caminho);
    for (;;) {
        std::string nome = motor::nome_final(resto);
        if (nome != ".") {
            if (nome.empty() || nome == "..") return std::nullopt;
            return nome;
        }
        resto = motor::pasta_pai(resto);
    }
}

}  // namespace velkora
