/*
 * Passes finished files through a bounded channel to threads that start each one's write-back and
 * close it, or does both in the caller when no thread started.
 */
#include "motor/gravacao.h"

#include <system_error>
#include <utility>

namespace motor {
namespace {

void gravar_e_fechar(Arquivo& arquivo, std::uint64_t tamanho) {
    // An empty file has nothing to write back and is only closed.
    if (tamanho > 0) arquivo.iniciar_gravacao(0, tamanho);
    arquivo.fechar();
}

}  // namespace

GravacaoAtras::GravacaoAtras(std::uint64_t threads, bool discreto) {
    auto [emissor, receptor] = criar_canal<Entregue>(CAPACIDADE_GRAVACAO);
    for (std::uint64_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([r = receptor, discreto]() mutable {
                nomear_thread("vk-gravacao");
                if (discreto) modo_segundo_plano();
                while (auto entregue = r.receber())
                    gravar_e_fechar(entregue->arquivo, entregue->tamanho);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    // With no receiver running the sender is dropped here, and the empty emissor_ makes entregar
    // work inline.
    if (!threads_.empty()) emissor_ = std::move(emissor);
}

void GravacaoAtras::entregar(Arquivo arquivo, std::uint64_t tamanho) {
    // The threads wait for the sender to go, so a send always finds them.
    if (emissor_) {
        emissor_->enviar({std::move(arquivo), tamanho});
        return;
    }
    gravar_e_fechar(arquivo, tamanho);
}

void GravacaoAtras::terminar() {
    // The sender must go before the joins, because the threads loop until their channel ends; a
    // second call finds nothing left to do.
    emissor_.reset();
    for (auto& t : threads_) {
        if (t.joinable()) t.join();
    }
    threads_.clear();
}

}  // namespace motor
