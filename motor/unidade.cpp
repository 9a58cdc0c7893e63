#include "motor/unidade.h"

#include <string>

#include "motor/win/volumes.h"

namespace motor {
namespace {

constexpr std::array<std::string_view, 5> SISTEMAS_DE_REDE = {"nfs", "nfs4", "cifs", "smb3",
                                                              "fuse.sshfs"};

// Whether a component of the sysfs device path names the bus (nvme0, usb2...).
bool passa_por(std::string_view caminho, std::string_view barramento) {
    while (!caminho.empty()) {
        const std::size_t barra = caminho.find('/');
        if (caminho.substr(0, barra).starts_with(barramento)) return true;
        if (barra == std::string_view::npos) break;
        caminho.remove_prefix(barra + 1);
    }
    return false;
}

}  // namespace

bool sistema_de_rede(std::string_view sistema) {
    for (const std::string_view s : SISTEMAS_DE_REDE)
        if (s == sistema) return true;
    return false;
}

std::string_view nome_tipo_unidade(TipoUnidade tipo) {
    const auto indice = static_cast<std::size_t>(tipo);
    return NOMES_TIPO_UNIDADE[indice < NOMES_TIPO_UNIDADE.size()
                                  ? indice
                                  : static_cast<std::size_t>(TipoUnidade::Desconhecido)];
}

std::optional<Caminho> raiz_volume(const Caminho& caminho) {
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    if (!tabela) return std::nullopt;
    const Montagem* m = montagem_de(*tabela, caminho);
    if (m == nullptr) return std::nullopt;
    return m->ponto;
}

TipoUnidade tipo_unidade(const Caminho& caminho) {
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    if (!tabela) return TipoUnidade::Desconhecido;
    const Montagem* m = montagem_de(*tabela, caminho);
    if (m == nullptr) return TipoUnidade::Desconhecido;
    if (sistema_de_rede(m->sistema)) return TipoUnidade::Rede;
    const std::optional<InfoBloco> bloco = info_bloco(*m);
    if (!bloco) return TipoUnidade::Desconhecido;
    if (passa_por(bloco->caminho, "nvme")) return TipoUnidade::NVMe;
    if (passa_por(bloco->caminho, "usb")) return TipoUnidade::USB;
    if (!bloco->rotacional) return TipoUnidade::Desconhecido;
    return *bloco->rotacional ? TipoUnidade::HDD : TipoUnidade::SSD;
}

}  // namespace motor
