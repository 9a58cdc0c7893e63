/*
 * Words a failure in Portuguese by first reducing it to a Windows code, so that a given kind of
 * failure reads the same on both platforms.
 */
#include "motor/win/erros.h"

namespace motor {

std::string texto_erro_windows(const ErroWindows& erro) {
    // A failure without a Windows code counts as 0, which matches no case and so gets the
    // platform's own text.
    switch (codigo_windows(erro).value_or(0)) {
        case ERRO_ARQUIVO_NAO_ENCONTRADO:
            return "arquivo não encontrado";
        case ERRO_CAMINHO_NAO_ENCONTRADO:
            return "caminho não encontrado";
        case ERRO_ACESSO_NEGADO:
            return "acesso negado";
        case ERRO_EM_USO:
            return "acesso negado (arquivo em uso por outro processo)";
        case ERRO_SEM_ESPACO:
            return "sem espaço no destino";
        default:
            return texto_outro_erro(erro);
    }
}

}  // namespace motor
