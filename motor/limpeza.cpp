/*
 * Sweeps a folder, or its whole tree, for temporary files that another process left behind. The
 * name alone decides: classificar_temporario reads the process id out of it, and
 * varrer_temporarios passes the orphans to apagar_temporario_livre, ignoring its result. Folders
 * that cannot be read are skipped, so a sweep reports nothing.
 */
#include "motor/limpeza.h"

#include <optional>
#include <vector>

#include "motor/metadados.h"
#include "motor/win/caminhos.h"
#include "motor/win/win.h"

namespace motor {
namespace {

constexpr std::string_view PREFIXO = ".vk";
constexpr std::string_view SUFIXO = ".tmp";

// The digit's value, either case; -1 for anything else.
constexpr int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool hexadecimal(std::string_view texto) {
    if (texto.empty()) return false;
    for (const char c : texto) {
        if (valor_hex(c) < 0) return false;
    }
    return true;
}

// The process id of a name's hexadecimal digits; none above 32 bits.
std::optional<std::uint32_t> processo_de(std::string_view digitos) {
    // Zeros in front don't count towards the eight digits that fit 32 bits; the last digit stays,
    // so "000" reads as 0.
    while (digitos.size() > 1 && digitos.front() == '0')
        digitos.remove_prefix(1);
    if (digitos.size() > 8) return std::nullopt;
    std::uint32_t valor = 0;
    for (const char c : digitos) {
        const auto d = valor_hex(c);
        // The caller has checked the digits, so d is never -1 here. "1f" gives 1, then 1 * 16 + 15
        // = 31.
        valor = valor * 16 + static_cast<std::uint32_t>(d);
    }
    return valor;
}

}  // namespace

// ".vk1f-2.tmp" leaves "1f-2" between prefix and suffix: process 31, number 2. The first hyphen
// splits, so a second one lands in the number and makes the name outro.
NomeTemporario classificar_temporario(std::string_view nome, std::uint32_t processo_atual) {
    if (nome.size() < PREFIXO.size() + SUFIXO.size() || !nome.starts_with(PREFIXO) ||
        !nome.ends_with(SUFIXO)) {
        return NomeTemporario::outro;
    }
    const auto meio = nome.substr(PREFIXO.size(), nome.size() - PREFIXO.size() - SUFIXO.size());
    const auto hifen = meio.find('-');
    if (hifen == std::string_view::npos) return NomeTemporario::outro;
    const auto processo = meio.substr(0, hifen);
    const auto numero = meio.substr(hifen + 1);
    if (!hexadecimal(processo) || !hexadecimal(numero)) return NomeTemporario::outro;
    const auto id = processo_de(processo);
    // An id above 32 bits is empty, which equals no process, so its file counts as an orphan.
    return id == processo_atual ? NomeTemporario::deste_processo : NomeTemporario::orfao;
}

void varrer_temporarios(const Caminho& pasta, bool recursivo) {
    // The starting folder may itself be a link; links met below it are not followed.
    const auto raiz = ler_informacao(pasta, Links::seguir);
    if (!raiz || raiz->tipo != TipoEntrada::pasta) return;
    const auto processo = id_processo();
    // One folder listed at a time, however deep the tree.
    std::vector<Caminho> pendentes{pasta};
    while (!pendentes.empty()) {
        const Caminho atual = std::move(pendentes.back());
        pendentes.pop_back();
        auto listagem = ListagemPasta::abrir(atual);
        if (!listagem) continue;
        while (auto entrada = listagem->proxima()) {
            const auto caminho = juntar(atual, entrada->nome);
            if (entrada->tipo == TipoEntrada::pasta) {
                if (!recursivo) continue;
                // Asked without following links, so the walk stays inside the tree and cannot
                // loop.
                const auto info = listagem->informacao(*entrada, Links::nao_seguir);
                // A mount inside the tree is another drive's business.
                if (info && info->tipo == TipoEntrada::pasta &&
                    info->dispositivo == raiz->dispositivo) {
                    pendentes.push_back(caminho);
                }
            } else if (entrada->tipo == TipoEntrada::arquivo &&
                       classificar_temporario(entrada->nome, processo) == NomeTemporario::orfao) {
                (void)apagar_temporario_livre(caminho);
            }
        }
    }
}

}  // namespace motor
