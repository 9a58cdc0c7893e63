/*
 * Turns ignore texts into normalised patterns and tests entry names against them. dividir_padroes
 * prepares the patterns, and casa_algum later converts an entry's name or path and gives it to
 * casar_padrao, which reads the pattern element by element through ler. casar_padrao compares
 * characters exactly, so both sides must have been lower-cased before they reach it.
 */
#include "motor/padroes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "motor/win/texto.h"

namespace motor {
namespace {

std::optional<Padrao> normalizar(std::u32string_view peca) {
    while (!peca.empty() && espaco_branco(peca.front()))
        peca.remove_prefix(1);
    while (!peca.empty() && espaco_branco(peca.back()))
        peca.remove_suffix(1);
    std::u32string s(peca);
    for (char32_t& c : s)
        if (c == U'\\') c = U'/';
    const auto inicio = s.find_first_not_of(U'/');
    // A piece that is blank or holds only slashes gives no pattern.
    if (inicio == std::u32string::npos) return std::nullopt;
    s = s.substr(inicio, s.find_last_not_of(U'/') + 1 - inicio);
    const bool com_caminho = s.find(U'/') != std::u32string::npos;
    if (com_caminho && !s.starts_with(U"**/")) s.insert(0, U"**/");
    return Padrao{minusculas(s), com_caminho};
}

enum class Elemento : std::uint8_t { literal, um, estrela, duas_estrelas };

struct Passo {
    Elemento elemento;
    std::size_t proximo;  // where the pattern goes on after this element
};

// "**" swallows a "/" right after it, so "**/x" also matches "x" and "ax".
Passo ler(std::u32string_view p, std::size_t i) {
    // `i` must lie inside the pattern. "***" is read as "**" followed by a single "*".
    if (p[i] == U'?') return {Elemento::um, i + 1};
    if (p[i] != U'*') return {Elemento::literal, i + 1};
    if (i + 1 >= p.size() || p[i + 1] != U'*') return {Elemento::estrela, i + 1};
    std::size_t proximo = i + 2;
    if (proximo < p.size() && p[proximo] == U'/') ++proximo;
    return {Elemento::duas_estrelas, proximo};
}

}  // namespace

std::vector<Padrao> dividir_padroes(const std::vector<std::string>& textos) {
    std::vector<Padrao> padroes;
    for (const std::string& texto : textos) {
        const std::u32string cps = decodificar_utf8(texto);
        std::u32string_view resto(cps);
        for (;;) {
            const auto fim = resto.find_first_of(U",;\n");
            if (auto p = normalizar(resto.substr(0, fim))) padroes.push_back(std::move(*p));
            // The piece after the last separator has been handled by now, since substr with npos
            // takes all that is left.
            if (fim == std::u32string_view::npos) break;
            resto.remove_prefix(fim + 1);
        }
    }
    return padroes;
}

// A set of live positions in the pattern, advanced one text character at a
// time, so no star is ever retried: at most pattern length x text length steps.
bool casar_padrao(std::u32string_view padrao, std::u32string_view texto) {
    // Position i means that the pattern before i has matched; the extra position n means that all
    // of it has. With "a*b" and "axb", the live sets are {0}, then {1, 2} after "a", {1, 2} after
    // "x" and {1, 2, 3} after "b", and 3 is n, so the text matches.
    const std::size_t n = padrao.size();
    std::vector<unsigned char> atual(n + 1, 0);
    std::vector<unsigned char> seguinte(n + 1, 0);
    // A star may match nothing, so reaching it also reaches what follows it.
    const auto ativar = [&](std::vector<unsigned char>& conjunto, std::size_t i) {
        // A position already marked has had what follows its star marked too, so the walk can stop
        // there.
        while (!conjunto[i]) {
            conjunto[i] = 1;
            if (i == n || padrao[i] != U'*') return;
            i = ler(padrao, i).proximo;
        }
    };
    ativar(atual, 0);
    for (const char32_t c : texto) {
        std::fill(seguinte.begin(), seguinte.end(), 0);
        bool vivo = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!atual[i]) continue;
            const Passo passo = ler(padrao, i);
            switch (passo.elemento) {
                case Elemento::literal:
                    // `continue` goes on to the next position and skips `vivo = true`, so this one
                    // dies without a successor.
                    if (padrao[i] != c) continue;
                    ativar(seguinte, passo.proximo);
                    break;
                case Elemento::um:
                    if (c == U'/') continue;
                    ativar(seguinte, passo.proximo);
                    break;
                case Elemento::estrela:
                    if (c == U'/') continue;
                    // The star stays live at its own position to take more characters, and ativar
                    // marks again what follows it.
                    ativar(seguinte, i);
                    break;
                case Elemento::duas_estrelas:
                    ativar(seguinte, i);
                    break;
            }
            vivo = true;
        }
        // With no position left, no later character can bring a match back.
        if (!vivo) return false;
        atual.swap(seguinte);
    }
    return atual[n] != 0;
}

std::u32string texto_para_casar(std::string_view nome) {
    return minusculas(decodificar_utf8(nome));
}

bool casa_algum(const std::vector<Padrao>& padroes, std::string_view nome,
                std::string_view relativo) {
    std::optional<std::u32string> nome_casar;
    std::optional<std::u32string> relativo_casar;
    for (const Padrao& p : padroes) {
        // A reference to the cache, so the text converted for one pattern serves the later ones of
        // the same kind.
        auto& texto = p.com_caminho ? relativo_casar : nome_casar;
        if (!texto) texto = texto_para_casar(p.com_caminho ? relativo : nome);
        if (casar_padrao(p.caracteres, *texto)) return true;
    }
    return false;
}

}  // namespace motor
