/*
 * Turns a parsed value into JSON text by walking it recursively and appending to one string passed
 * down by reference. The public functions start the walk at level 0, and a single template serves
 * both value types because it relies on the interface they share. Containers call back into the
 * walk one level deeper, and the chosen form decides whether line breaks and indentation appear
 * between their parts. Strings go through the UTF-8 decoder and floating-point numbers through the
 * shortest-decimal routine before they reach the output.
 */
#include "json/escrita.h"

#include <cmath>

#include "json/descricao.h"
#include "json/utf8.h"

namespace vjson {

namespace {

// Works one code point at a time, so that bytes which do not decode can be replaced while the
// valid ones around them are copied unchanged.
void escrever_string(std::string& saida, std::string_view s) {
    static constexpr char HEX[] = "0123456789abcdef";
    saida.push_back('"');
    for (std::size_t i = 0; i < s.size();) {
        const auto c = decodificar_utf8(s, i);
        switch (c.codigo) {
            case U'"':
                saida += "\\\"";
                break;
            case U'\\':
                saida += "\\\\";
                break;
            case U'\b':
                saida += "\\b";
                break;
            case U'\t':
                saida += "\\t";
                break;
            case U'\n':
                saida += "\\n";
                break;
            case U'\f':
                saida += "\\f";
                break;
            case U'\r':
                saida += "\\r";
                break;
            default:
                if (c.codigo < 0x20) {
                    saida += "\\u00";
                    saida.push_back(HEX[c.codigo >> 4]);
                    saida.push_back(HEX[c.codigo & 0xF]);
                } else if (c.invalida) {
                    acrescentar_utf8(saida, c.codigo);
                } else {
                    saida.append(s.substr(i, c.tamanho));
                }
        }
        i += c.tamanho;
    }
    saida.push_back('"');
}

// The shortest digits that read back to the same double, laid out as "1.0",
// "0.001", "1e20" or "1.5e-7"; what is not finite has no JSON form and is null.
void escrever_flutuante(std::string& saida, double v) {
    if (!std::isfinite(v)) {
        saida += "null";
        return;
    }
    const auto d = descricao::decimal_mais_curto(v);
    if (d.negativo) saida.push_back('-');
    const int n = static_cast<int>(d.digitos.size());
    // For 12.5 the digits are "125" and the exponent is -1, so n is 3 and ordem is 2, the number
    // of digits before the decimal point.
    const int ordem = n + d.expoente;  // 10^(ordem-1) <= |v| < 10^ordem
    // A whole number below 10^16: 1e15 is padded with fifteen zeros and gets ".0", which keeps it
    // a floating-point number when read back. 1e16 has ordem 17 and falls to the exponent form.
    if (d.expoente >= 0 && ordem <= 16) {
        saida += d.digitos;
        saida.append(static_cast<std::size_t>(d.expoente), '0');
        saida += ".0";
    } else if (ordem > 0 && ordem <= 16) {
        saida += d.digitos.substr(0, static_cast<std::size_t>(ordem));
        saida.push_back('.');
        saida += d.digitos.substr(static_cast<std::size_t>(ordem));
    } else if (ordem > -5 && ordem <= 0) {
        // For 0.001 the digits are "1" and ordem is -2, so two zeros go between "0." and the
        // digit. The smallest order handled here is -4, as in 0.00001.
        saida += "0.";
        saida.append(static_cast<std::size_t>(-ordem), '0');
        saida += d.digitos;
    } else {
        // One digit stands before the point, so the exponent is ordem - 1: digits "15" with ordem
        // -6 give "1.5e-7".
        saida.push_back(d.digitos[0]);
        if (n > 1) {
            saida.push_back('.');
            saida += d.digitos.substr(1);
        }
        saida.push_back('e');
        saida += std::to_string(ordem - 1);
    }
}

void quebra(std::string& saida, Forma forma, int nivel) {
    if (forma == Forma::compacta) return;
    saida.push_back('\n');
    saida.append(static_cast<std::size_t>(nivel) * 2, ' ');
}

template <class J>
void escrever_valor(std::string& saida, const J& v, Forma forma, int nivel) {
    switch (v.type()) {
        case J::value_t::object: {
            // Handled before the bracket is written, since the line breaks below would otherwise
            // split an empty object over two lines.
            if (v.empty()) {
                saida += "{}";
                return;
            }
            saida.push_back('{');
            bool primeiro = true;
            for (const auto& [chave, valor] : v.items()) {
                if (!primeiro) saida.push_back(',');
                primeiro = false;
                quebra(saida, forma, nivel + 1);
                escrever_string(saida, chave);
                saida += forma == Forma::bonita ? ": " : ":";
                escrever_valor(saida, valor, forma, nivel + 1);
            }
            // Back at the container's own level, so the closing bracket lines up with the line
            // that opened it.
            quebra(saida, forma, nivel);
            saida.push_back('}');
            return;
        }
        case J::value_t::array: {
            if (v.empty()) {
                saida += "[]";
                return;
            }
            saida.push_back('[');
            bool primeiro = true;
            for (const auto& elemento : v) {
                if (!primeiro) saida.push_back(',');
                primeiro = false;
                quebra(saida, forma, nivel + 1);
                escrever_valor(saida, elemento, forma, nivel + 1);
            }
            quebra(saida, forma, nivel);
            saida.push_back(']');
            return;
        }
        case J::value_t::string:
            escrever_string(saida, v.template get_ref<const std::string&>());
            return;
        case J::value_t::boolean:
            saida += v.template get<bool>() ? "true" : "false";
            return;
        // Kept apart from the signed case, because values above the signed 64-bit maximum would
        // not survive a conversion to it.
        case J::value_t::number_unsigned:
            saida += std::to_string(v.template get<std::uint64_t>());
            return;
        case J::value_t::number_integer:
            saida += std::to_string(v.template get<std::int64_t>());
            return;
        case J::value_t::number_float:
            escrever_flutuante(saida, v.template get<double>());
            return;
        case J::value_t::null:
        case J::value_t::binary:
        case J::value_t::discarded:
            saida += "null";
            return;
    }
}

}  // namespace

std::string escrever(const Documento& valor, Forma forma) {
    std::string saida;
    escrever_valor(saida, valor, forma, 0);
    return saida;
}

std::string escrever(const Valor& valor, Forma forma) {
    std::string saida;
    escrever_valor(saida, valor, forma, 0);
    return saida;
}

}  // namespace vjson
