/*
 * Translates a copy request into what the engine and the job registry need. recusa_dos_caminhos
 * screens the paths and comes first when a job starts; opcoes_do_pedido and raizes_do_pedido then
 * build on the request without checking its paths again. Unknown names and absent options never
 * fail here: each falls back to a fixed choice.
 */
#include "copias/opcoes.h"

#include <algorithm>
#include <filesystem>

#include "motor/unidade.h"
#include "motor/win/caminhos.h"

namespace velkora {

namespace {

// An unknown name means a plain copy.
motor::Modo interpretar_modo(std::string_view texto) {
    return motor::valor_do_nome(motor::NOMES_MODO, texto).value_or(motor::Modo::copiar);
}

// With verification on, an unknown name, or the very name of no verification, gives xxh3; with it
// off, the name is not even looked up.
motor::Algoritmo interpretar_algoritmo(const PedidoCopia& pedido) {
    if (!pedido.verificar) return motor::Algoritmo::SEM_VERIFICACAO;
    // Whether to verify is the request's own switch: no name turns it off.
    const auto algoritmo =
        motor::valor_do_nome(motor::NOMES_ALGORITMO, pedido.algoritmo.value_or(""));
    return algoritmo && *algoritmo != motor::Algoritmo::SEM_VERIFICACAO ? *algoritmo
                                                                        : motor::Algoritmo::xxh3;
}

}  // namespace

motor::SeJaExistir interpretar_se_ja_existir(std::string_view texto) {
    return motor::valor_do_nome(motor::NOMES_SE_JA_EXISTIR, texto)
        .value_or(motor::SeJaExistir::perguntar);
}

std::optional<std::string> recusa_dos_caminhos(const PedidoCopia& pedido) {
    const auto absoluto = [](const std::string& caminho) {
        // On Windows this asks for both a drive or share and a root directory: C:\dados passes,
        // while C:dados and \dados do not.
        return std::filesystem::path(caminho).is_absolute();
    };
    if (pedido.origens.empty()) return SEM_ORIGEM;
    // Tested before the relative paths, because an empty path is not absolute either and would get
    // the wrong message.
    if (std::any_of(pedido.origens.begin(), pedido.origens.end(),
                    [](const std::string& origem) { return origem.empty(); })) {
        return ORIGEM_VAZIA;
    }
    if (!std::all_of(pedido.origens.begin(), pedido.origens.end(), absoluto)) {
        return ORIGEM_RELATIVA;
    }
    if (pedido.destino.empty()) return SEM_DESTINO;
    if (!absoluto(pedido.destino)) return DESTINO_RELATIVO;
    return std::nullopt;
}

motor::Opcoes opcoes_do_pedido(const PedidoCopia& p) {
    motor::Opcoes o;
    o.paralelos = p.paralelos;
    o.tamanhoMaximo = p.tamanhoMaximo;
    o.bloco = p.bloco;
    o.limiteVelocidade = p.limiteVelocidade;
    o.retomarDesde = p.retomarDesde;
    o.ignorarPadroes = p.ignorarPadroes;
    // An absent semCache counts as true and applies the limit; only an explicit false lifts it.
    o.limite_sem_cache =
        p.semCache.value_or(true) ? motor::LIMITE_SEM_CACHE : motor::SEM_LIMITE_CACHE;
    o.manterDatas = p.manterDatas;
    o.ignorarOcultos = p.ignorarOcultos;
    // The fallbacks differ from option to option: rereading, repeating after a divergence and
    // copying empty folders are on when absent, while ignoring system files, following links and
    // copying permissions are off.
    o.ignorarSistema = p.ignorarSistema.value_or(false);
    o.discreto = p.discreto;
    o.relerDoDisco = p.relerDoDisco.value_or(true);
    o.repetirDivergencia = p.repetirDivergencia.value_or(true);
    o.copiarPastasVazias = p.copiarPastasVazias.value_or(true);
    o.seguirLinks = p.seguirLinks.value_or(false);
    o.copiarPermissoes = p.copiarPermissoes.value_or(false);
    o.modo = interpretar_modo(p.modo);
    o.algoritmo = interpretar_algoritmo(p);
    o.seJaExistir = interpretar_se_ja_existir(p.seJaExistir);
    return o;
}

std::vector<std::string> raizes_do_pedido(const PedidoCopia& pedido) {
    std::vector<std::string> raizes;
    auto incluir = [&raizes](const std::string& caminho) {
        if (auto raiz = motor::raiz_volume(caminho))
            raizes.push_back(motor::caminho_exibicao(*raiz));
    };
    for (const auto& origem : pedido.origens)
        incluir(origem);
    incluir(pedido.destino);
    // std::unique removes only neighbouring duplicates, so the sort must come first. Two origins
    // on one drive and a destination on another leave two entries.
    std::sort(raizes.begin(), raizes.end());
    raizes.erase(std::unique(raizes.begin(), raizes.end()), raizes.end());
    return raizes;
}

}  // namespace velkora
