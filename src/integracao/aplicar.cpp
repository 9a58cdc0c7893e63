#include "integracao/aplicar.h"

#include <algorithm>

#include "integracao/entradas.h"
#include "integracao/icone.h"
#include "integracao/registro.h"

namespace velkora::integracao {

namespace {

void aplicar_bandeja(EstadoIntegracao& estado, const Integracao& pedido) {
    const auto& palavras = textos(pedido.idioma).bandeja;
    {
        std::lock_guard trava(estado.mutex_itens);
        // The shorter of the two lists sets the limit, so neither is read past its end.
        const auto n = std::min(estado.itens_menu.size(), palavras.size());
        for (std::size_t i = 0; i < n; ++i)
            estado.itens_menu[i]->definir_texto(std::string(palavras[i]));
    }
    estado.bandeja.store(pedido.bandeja);
    // The flag above is stored even when there is no icon yet to show or hide.
    if (estado.icone != nullptr) estado.icone->mostrar(pedido.bandeja);
}

std::optional<std::string> aplicar_menu(const PastasUsuario& pastas, const Integracao& pedido,
                                        const std::string& exe) {
    const auto remocoes = remocoes_menu(pastas);
    if (!pedido.menu) {
        for (const auto& remocao : remocoes)
            remover_entrada(remocao);
        return std::nullopt;
    }
    // New entries are written before old ones are removed, so a failed write leaves the earlier
    // ones in place.
    const auto entradas = entradas_menu(pastas, textos(pedido.idioma), exe);
    for (const auto& entrada : entradas)
        if (auto erro = gravar_entrada(entrada)) return erro;
    // The scripts of an earlier language, named by their old labels.
    for (const auto& remocao : remocoes) {
        // An entry whose path was just written must stay, though it is also on the removal list.
        const bool escrita = std::any_of(entradas.begin(), entradas.end(), [&](const Entrada& e) {
            return e.caminho == remocao.caminho;
        });
        if (!escrita) remover_entrada(remocao);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> aplicar(EstadoIntegracao& estado, const Integracao& pedido,
                                   const LerCaminhoExe& ler_caminho_exe) {
    aplicar_bandeja(estado, pedido);

    std::string exe;
    if (auto erro = ler_caminho_exe(exe)) return erro;
    exe = caminho_lancador(exe);
    PastasUsuario pastas;
    const auto sem_pastas = pastas_usuario(pastas);

    if (sem_pastas) {
        if (pedido.menu) return sem_pastas;
    } else if (auto erro = aplicar_menu(pastas, pedido, exe)) {
        return erro;
    } else if (pedido.menu) {
        // The entries just written name it; without it they show no picture.
        (void)gravar_entrada(entrada_icone(pastas));
    }

    if (!pedido.iniciar_com_sessao) {
        if (!sem_pastas) remover_entrada({entrada_inicio(pastas, exe).caminho, {}});
        return std::nullopt;
    }
    if (auto erro = ler_caminho_exe(exe)) return erro;
    exe = caminho_lancador(exe);
    if (sem_pastas) return sem_pastas;
    if (auto erro = gravar_entrada(entrada_inicio(pastas, exe))) return erro;
    if (!pedido.menu) (void)gravar_entrada(entrada_icone(pastas));
    return std::nullopt;
}

}  // namespace velkora::integracao
