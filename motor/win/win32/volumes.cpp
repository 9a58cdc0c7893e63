// The volumes Windows has mounted: one entry per drive letter; probe roots are
// taken from the path's own form and told apart by the volume serial number.
#include "motor/win/volumes.h"

#include <windows.h>

#include "motor/win/caminhos.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

std::optional<std::uint32_t> serie(const Caminho& raiz) {
    DWORD numero = 0;
    if (!::GetVolumeInformationW(win32::para_utf16(raiz).c_str(), nullptr, 0, &numero, nullptr,
                                 nullptr, nullptr, 0)) {
        return std::nullopt;
    }
    return numero;
}

char maiuscula(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `raiz` (ending in "\") is the start of `caminho`, ASCII case aside.
bool comeca_com(std::string_view caminho, std::string_view raiz) {
    if (caminho.size() < raiz.size()) {
        return caminho.size() + 1 == raiz.size() && raiz.back() == '\\' &&
               comeca_com(std::string(caminho) + '\\', raiz);
    }
    for (std::size_t i = 0; i < raiz.size(); ++i)
        if (maiuscula(caminho[i]) != maiuscula(raiz[i])) return false;
    return true;
}

// \\?\D:\ for a path on a drive letter, \\?\UNC\srv\pub\ for one on a share.
std::optional<Caminho> raiz_lexica(const Caminho& caminho) {
    std::string_view c = caminho;
    if (c.starts_with(R"(\\?\UNC\)")) {
        const std::size_t servidor = c.find('\\', 8);
        if (servidor == std::string_view::npos || servidor + 1 >= c.size()) return std::nullopt;
        const std::size_t pasta = c.find('\\', servidor + 1);
        return Caminho(c.substr(0, pasta == std::string_view::npos ? c.size() : pasta)) + '\\';
    }
    if (c.starts_with(R"(\\?\)")) c.remove_prefix(4);
    if (c.size() < 2 || c[1] != ':') return std::nullopt;
    return Caminho(R"(\\?\)") + c[0] + R"(:\)";
}

}  // namespace

std::optional<TabelaMontagens> ler_montagens() {
    TabelaMontagens tabela;
    const DWORD letras = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((letras & (1u << i)) == 0) continue;
        Montagem m;
        m.ponto = Caminho(R"(\\?\)") + static_cast<char>('A' + i) + R"(:\)";
        m.origem = m.ponto.substr(4);
        tabela.push_back(std::move(m));
    }
    return tabela;
}

const Montagem* montagem_de(const TabelaMontagens& tabela, const Caminho& caminho) {
    auto longo = caminho_longo(caminho);
    if (!longo) return nullptr;
    const Montagem* melhor = nullptr;
    for (const Montagem& m : tabela) {
        if (comeca_com(*longo, m.ponto) &&
            (melhor == nullptr || m.ponto.size() >= melhor->ponto.size()))
            melhor = &m;
    }
    return melhor;
}

std::optional<RaizSondagem> raiz_sondagem(const TabelaMontagens& tabela, const Caminho& caminho) {
    auto raiz = raiz_lexica(caminho);
    if (!raiz) return std::nullopt;
    // The volume is asked only for drives the table had when it was read.
    if (montagem_de(tabela, *raiz) == nullptr) return RaizSondagem{*raiz, {}};
    return RaizSondagem{*raiz, {0, serie(*raiz).value_or(0)}};
}

std::optional<RaizSondagem> raiz_sondagem(const Caminho& caminho) {
    auto raiz = raiz_lexica(caminho);
    if (!raiz) return std::nullopt;
    return RaizSondagem{*raiz, {0, serie(*raiz).value_or(0)}};
}

// The drive is there while its root answers with the volume it had.
bool unidade_presente(const RaizSondagem& raiz) {
    const std::optional<std::uint32_t> agora = serie(raiz.raiz);
    if (!agora)
        return ::GetFileAttributesW(win32::para_utf16(raiz.raiz).c_str()) !=
               INVALID_FILE_ATTRIBUTES;
    return raiz.dispositivo.menor == 0 || *agora == raiz.dispositivo.menor;
}

std::optional<InfoBloco> info_bloco(Dispositivo) {
    return std::nullopt;
}

std::optional<InfoBloco> info_bloco(const Montagem&) {
    return std::nullopt;
}

void definir_raizes_sistema(RaizesSistema) {}

}  // namespace motor
