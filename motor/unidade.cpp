/*
 * Answers both questions about a path from one descrever_volume call, turning its empty answer
 * into none or Desconhecido.
 */
#include "motor/unidade.h"

#include "motor/win/volumes.h"

namespace motor {

std::string_view nome_tipo_unidade(TipoUnidade tipo) {
    const auto indice = static_cast<std::size_t>(tipo);
    // A value past the table, such as 6, gets Desconhecido's name instead of an out-of-bounds
    // read.
    return NOMES_TIPO_UNIDADE[indice < NOMES_TIPO_UNIDADE.size()
                                  ? indice
                                  : static_cast<std::size_t>(TipoUnidade::Desconhecido)];
}

std::optional<Caminho> raiz_volume(const Caminho& caminho) {
    const auto volume = descrever_volume(caminho);
    if (!volume) return std::nullopt;
    return volume->raiz;
}

TipoUnidade tipo_unidade(const Caminho& caminho) {
    const auto volume = descrever_volume(caminho);
    return volume ? volume->tipo : TipoUnidade::Desconhecido;
}

}  // namespace motor
