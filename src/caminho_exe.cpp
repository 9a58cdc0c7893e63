/*
 * Finds the running program's path and works out, from the folder names and the link around it,
 * whether it runs from the updater's layout.
 */
#include "caminho_exe.h"

#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"
#include "motor/win/win.h"

namespace velkora {

std::optional<std::string> caminho_exe(std::string& caminho) {
    auto programa = motor::caminho_programa();
    if (!programa) return motor::texto_erro_windows(programa.erro());
    caminho = std::move(*programa);
    return std::nullopt;
}

std::optional<std::string> raiz_instalacao(const std::string& programa) {
    // `/opt/v/versoes/1.2.0/velkora-copy` gives `/opt/v/versoes/1.2.0` here, and `/opt/v` as the
    // root.
    const std::string versao = motor::pasta_pai(programa);
    const std::string versoes = motor::pasta_pai(versao);
    if (motor::nome_final(versoes) != "versoes") return std::nullopt;
    const std::string raiz = motor::pasta_pai(versoes);
    const std::string atual = motor::juntar(raiz, "atual");
    const auto link = motor::ler_informacao(atual, motor::Links::nao_seguir);
    if (!link || link->tipo != motor::TipoEntrada::link) return std::nullopt;
    const auto destino = motor::ler_informacao(atual, motor::Links::seguir);
    const auto pasta = motor::ler_informacao(versao, motor::Links::seguir);
    // An older release still running after a switch fails this comparison, so `caminho_lancador`
    // gives its own path rather than the one through `atual`.
    if (!destino || !pasta || destino->dispositivo != pasta->dispositivo ||
        destino->inode != pasta->inode) {
        return std::nullopt;
    }
    return raiz;
}

std::string caminho_lancador(const std::string& programa) {
    const auto raiz = raiz_instalacao(programa);
    if (!raiz) return programa;
    return motor::juntar(motor::juntar(*raiz, "atual"), motor::nome_final(programa));
}

}  // namespace velkora
