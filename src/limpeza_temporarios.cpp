/*
 * Sweeps the folders a copy request wrote to, on the calling thread or on one that owns its
 * request.
 */
#include "limpeza_temporarios.h"

#include "app/thread.h"
#include "motor/win/caminhos.h"
#include "nome_caminho.h"

namespace velkora {

void limpar_temporarios(PedidoCopia pedido) {
    motor::varrer_temporarios(pedido.destino, false);
    for (const auto& origem : pedido.origens) {
        const auto nome = ultimo_nome(origem);
        // An origin without a last name, such as "/", has the whole destination swept with the
        // flag set.
        motor::varrer_temporarios(nome ? motor::juntar(pedido.destino, *nome) : pedido.destino,
                                  true);
    }
}

void iniciar_limpeza(PedidoCopia pedido) {
    (void)soltar_thread(
        {}, [pedido = std::move(pedido)]() mutable { limpar_temporarios(std::move(pedido)); });
}

}  // namespace velkora
