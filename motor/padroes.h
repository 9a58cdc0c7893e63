// Ignore patterns of a copy: the page's texts become wildcard patterns once per
// run, and the walk tests every entry it meets against them. `*` is any run of
// characters within one name, `**` (with or without a following "/") any run at
// all, `?` one character other than "/"; the rest is literal. Comparison is
// caseless: pattern and text go through the same Unicode lower-casing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace motor {

struct Padrao {
    // Normalised and lower-cased, one code point per element.
    std::u32string caracteres;
    // Tested against the entry's relative path; otherwise against its name.
    bool com_caminho = false;
};

// Each text is split at ",", ";" and line feeds; every piece is trimmed of
// Unicode white space, "\" becomes "/", slashes at both ends go, and a piece
// left holding a "/" is anchored anywhere by a leading "**/". Empty pieces add
// nothing. Texts are UTF-8; ill-formed bytes read as U+FFFD.
std::vector<Padrao> dividir_padroes(const std::vector<std::string>& textos);

// Whether the whole text matches the whole pattern. Time grows with the product
// of the two lengths at worst, whatever the stars.
bool casar_padrao(std::u32string_view padrao, std::u32string_view texto);

// A native name or relative path as the matcher sees it: decoded as UTF-8 with
// ill-formed bytes as U+FFFD (Linux names are bytes, not always UTF-8), then
// lower-cased like the patterns.
std::u32string texto_para_casar(std::string_view nome);

// The walk's test of one entry: true at the first pattern that matches. Name
// patterns see `nome`; path patterns see `relativo`, the entry's path below its
// origin folder joined by "/". Each text is converted only when a pattern needs it.
bool casa_algum(const std::vector<Padrao>& padroes, std::string_view nome,
                std::string_view relativo);

}  // namespace motor
