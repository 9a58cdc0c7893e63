/*
 * Gives each task state the word that the queue's listing shows for it.
 */
#include "fila/fila.h"

namespace velkora {

std::string_view nome_estado(EstadoTarefa estado) {
    switch (estado) {
        case EstadoTarefa::naFila:
            return "naFila";
        case EstadoTarefa::copiando:
            return "copiando";
        case EstadoTarefa::concluida:
            return "concluida";
        case EstadoTarefa::cancelada:
            return "cancelada";
        case EstadoTarefa::erro:
            return "erro";
    }
    // Reached only by a value outside the enumeration, which then reads as a failure.
    return "erro";
}

}  // namespace velkora
