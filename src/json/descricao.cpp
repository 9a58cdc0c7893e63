/*
 * Words the JSON reader's error messages. One group of functions describes the value that was
 * found, and its text is passed as `achado` to those that build the whole sentence. Numbers and
 * strings are rendered so that the message stays on one line and shows the value exactly.
 */
#include "json/descricao.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "json/utf8.h"
#include "motor/win/texto.h"

namespace vjson::descricao {

std::string booleano(bool v) {
    return v ? "boolean `true`" : "boolean `false`";
}

std::string inteiro(std::uint64_t v) {
    return "integer `" + std::to_string(v) + "`";
}

std::string inteiro(std::int64_t v) {
    return "integer `" + std::to_string(v) + "`";
}

// Splits a finite `v` so that its size is the digits, read as an integer, times ten to `expoente`.
// NaN and infinities have no exponent part to parse, so `flutuante` handles them first.
Decimal decimal_mais_curto(double v) {
    char buf[64];
    // With no precision given, this writes the fewest digits that read back as the same double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
    Decimal d{{}, 0, false};
    std::size_t i = 0;
    if (t[i] == '-') {
        d.negativo = true;
        ++i;
    }
    for (; i < t.size() && t[i] != 'e'; ++i) {
        if (t[i] != '.') d.digitos.push_back(t[i]);
    }
    int expoente = 0;
    // `from_chars` refuses a leading "+", so it is skipped along with the "e"; a "-" is left for
    // it to read.
    std::from_chars(t.data() + i + (t[i + 1] == '+' ? 2 : 1), t.data() + t.size(), expoente);
    // Moves the point from after the first digit to after the last: 12.5 is "1.25e+01", so the
    // digits are "125" and the exponent is 1 - 2 = -1.
    d.expoente = expoente - static_cast<int>(d.digitos.size() - 1);
    return d;
}

std::string flutuante(double v) {
    std::string texto;
    if (std::isnan(v)) {
        texto = "NaN";
    } else if (std::isinf(v)) {
        texto = v < 0 ? "-inf" : "inf";
    } else {
        // Plain positional notation, never an exponent, and always a decimal point.
        const auto d = decimal_mais_curto(v);
        if (d.negativo) texto.push_back('-');
        const int n = static_cast<int>(d.digitos.size());
        // How many digits stand before the point; zero or less means the number starts with "0.".
        const int inteiros = n + d.expoente;
        // 1500 has digits "15" and exponent 2, giving "1500.0"; zero has digit "0" and exponent 0,
        // giving "0.0".
        if (d.expoente >= 0) {
            texto += d.digitos;
            texto.append(static_cast<std::size_t>(d.expoente), '0');
            texto += ".0";
        } else if (inteiros > 0) {
            // 12.5 has three digits and exponent -1, so two go before the point.
            texto += d.digitos.substr(0, static_cast<std::size_t>(inteiros));
            texto += '.';
            texto += d.digitos.substr(static_cast<std::size_t>(inteiros));
        } else {
            // 0.0015 has digits "15" and exponent -4, so `inteiros` is -2 and two zeros follow the
            // point.
            texto += "0.";
            texto.append(static_cast<std::size_t>(-inteiros), '0');
            texto += d.digitos;
        }
    }
    return "floating point `" + texto + "`";
}

std::string string(std::string_view v) {
    std::string s = "string \"";
    // Steps by whole characters, not bytes, so that the hidden-character test sees full code
    // points.
    for (std::size_t i = 0; i < v.size();) {
        const auto c = decodificar_utf8(v, i);
        switch (c.codigo) {
            case U'\0':
                s += "\\0";
                break;
            case U'\t':
                s += "\\t";
                break;
            case U'\r':
                s += "\\r";
                break;
            case U'\n':
                s += "\\n";
                break;
            case U'\\':
                s += "\\\\";
                break;
            case U'"':
                s += "\\\"";
                break;
            default:
                // Hidden characters are shown by their code in lower-case hex without padding, as
                // they could not be seen in the message.
                if (motor::caractere_oculto(c.codigo)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c.codigo));
                    s += buf;
                } else {
                    acrescentar_utf8(s, c.codigo);
                }
        }
        i += c.tamanho;
    }
    s += '"';
    return s;
}

// `achado` goes in as it is, so it must already carry its kind and quotes, as in "integer `5`".
std::string tipo_invalido(std::string_view achado, std::string_view esperado) {
    return "invalid type: " + std::string(achado) + ", expected " + std::string(esperado);
}

std::string valor_invalido(std::string_view achado, std::string_view esperado) {
    return "invalid value: " + std::string(achado) + ", expected " + std::string(esperado);
}

std::string tamanho_invalido(std::size_t n, std::string_view esperado) {
    return "invalid length " + std::to_string(n) + ", expected " + std::string(esperado);
}

std::string campo_ausente(std::string_view chave) {
    return "missing field `" + std::string(chave) + "`";
}

std::string campo_duplicado(std::string_view chave) {
    return "duplicate field `" + std::string(chave) + "`";
}

std::string estrutura(std::string_view nome) {
    return "struct " + std::string(nome);
}

std::string estrutura_com(std::string_view nome, std::size_t campos) {
    return estrutura(nome) + " with " + std::to_string(campos) + " elements";
}

}  // namespace vjson::descricao
