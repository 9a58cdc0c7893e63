// The text reader. Where it stands when it detects a fault decides the place in
// the message: some faults are reported at the reader's place, others at the
// byte it was looking at, exactly as below.
#include <charconv>
#include <cmath>
#include <limits>

#include "hex.h"
#include "json/descricao.h"
#include "json/fontes.h"
#include "json/utf8.h"

namespace vjson {

namespace {

// End of input has its own message for each context, so a truncated text can be told from a
// malformed one. This one also covers a keyword or a number that is cut short.
constexpr std::string_view EOF_VALOR = "EOF while parsing a value";
constexpr std::string_view EOF_LISTA = "EOF while parsing a list";
constexpr std::string_view EOF_OBJETO = "EOF while parsing an object";
constexpr std::string_view EOF_STRING = "EOF while parsing a string";
constexpr std::string_view ESPERAVA_DOIS_PONTOS = "expected `:`";
constexpr std::string_view ESPERAVA_FIM_LISTA = "expected `,` or `]`";
constexpr std::string_view ESPERAVA_FIM_OBJETO = "expected `,` or `}`";
constexpr std::string_view ESPERAVA_IDENT = "expected ident";
constexpr std::string_view ESPERAVA_VALOR = "expected value";
constexpr std::string_view ESCAPE_INVALIDO = "invalid escape";
constexpr std::string_view NUMERO_INVALIDO = "invalid number";
constexpr std::string_view NUMERO_FORA = "number out of range";
constexpr std::string_view CODIGO_INVALIDO = "invalid unicode code point";
constexpr std::string_view CONTROLE =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view CHAVE_NAO_STRING = "key must be a string";
constexpr std::string_view SURROGATE_SOLTO = "lone leading surrogate in hex escape";
constexpr std::string_view VIRGULA_FINAL = "trailing comma";
constexpr std::string_view CARACTERES_FINAIS = "trailing characters";
constexpr std::string_view FIM_HEX = "unexpected end of hex escape";
constexpr std::string_view RECURSAO = "recursion limit exceeded";

// Takes unsigned char so that bytes above 0x7F compare as large values. The 0 that stands for the
// end of the text is not a digit, which is what ends the digit loops below.
bool digito(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool espaco(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Bytes at which a string's plain run stops.
bool especial_em_string(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20;
}

// For a number text that a double cannot hold: too large (rather than too small).
bool grande_demais(std::string_view t) {
    // Expects a text that already passed the number syntax, so it is not empty and has a digit
    // after any exponent mark.
    std::size_t i = t[0] == '-' ? 1 : 0;
    std::int64_t ordem = 0;  // decimal exponent of the first significant digit
    std::size_t fim_inteiro = i;
    while (fim_inteiro < t.size() && digito(static_cast<unsigned char>(t[fim_inteiro]))) {
        ++fim_inteiro;
    }
    while (i < fim_inteiro && t[i] == '0')
        ++i;
    std::size_t j = fim_inteiro;
    if (i < fim_inteiro) {
        // With integer digits left after the leading zeros, "123" has order 2. Otherwise the zeros
        // after the point count: "0.00123" has two, which gives order -3.
        ordem = static_cast<std::int64_t>(fim_inteiro - i) - 1;
    } else if (j < t.size() && t[j] == '.') {
        ++j;
        std::int64_t zeros = 0;
        while (j < t.size() && t[j] == '0') {
            ++j;
            ++zeros;
        }
        ordem = -(zeros + 1);
    }
    while (j < t.size() && t[j] != 'e' && t[j] != 'E')
        ++j;
    std::int64_t exp = 0;
    if (j < t.size()) {
        ++j;
        const bool negativo = t[j] == '-';
        if (t[j] == '+' || t[j] == '-') ++j;
        // Stops taking digits once the exponent reaches 2^40, so the multiplication cannot
        // overflow 64 bits.
        for (; j < t.size() && exp < (std::int64_t{1} << 40); ++j)
            exp = exp * 10 + (t[j] - '0');
        if (negativo) exp = -exp;
    }
    // The sign is enough here, because a number that does not fit a double lies far from 1 on one
    // side or the other: "1e400" gives 400 and "1e-400" gives -400.
    return ordem + exp > 0;
}

// Keeps the three kinds apart in the stored value, so an integer does not turn into a
// floating-point number on its way through the document.
Documento documento_de(const std::variant<std::uint64_t, std::int64_t, double>& n) {
    if (const auto* u = std::get_if<std::uint64_t>(&n)) return Documento(*u);
    if (const auto* s = std::get_if<std::int64_t>(&n)) return Documento(*s);
    return Documento(std::get<double>(n));
}

std::string descrever(const std::variant<std::uint64_t, std::int64_t, double>& n) {
    if (const auto* u = std::get_if<std::uint64_t>(&n)) return descricao::inteiro(*u);
    if (const auto* s = std::get_if<std::int64_t>(&n)) return descricao::inteiro(*s);
    return descricao::flutuante(std::get<double>(n));
}

}  // namespace

// ---- places and errors ----

std::optional<unsigned char> LeitorTexto::espiar() const {
    if (i_ < s_.size()) return static_cast<unsigned char>(s_[i_]);
    return std::nullopt;
}

// Lets a byte be compared without testing for the end first. A real NUL byte looks the same as the
// end, so code that must tell them apart tests espiar() or i_ instead.
unsigned char LeitorTexto::espiar_ou_nulo() const {
    return espiar().value_or(0);
}

// Returns the byte it stops at without consuming it, or nothing at the end of the text. Callers
// that accept the byte advance i_ themselves.
std::optional<unsigned char> LeitorTexto::pular_espacos() {
    while (i_ < s_.size() && espaco(static_cast<unsigned char>(s_[i_])))
        ++i_;
    return espiar();
}

Posicao LeitorTexto::posicao_de(std::size_t indice) const {
    const auto antes = s_.substr(0, indice);
    const auto quebra = antes.rfind('\n');
    const std::size_t inicio_linha = quebra == std::string_view::npos ? 0 : quebra + 1;
    std::size_t linha = 1;
    for (std::size_t k = 0; k < inicio_linha; ++k)
        linha += s_[k] == '\n';
    return {linha, indice - inicio_linha};
}

Erro LeitorTexto::erro(std::string_view mensagem) const {
    return {std::string(mensagem), posicao_de(i_)};
}

Erro LeitorTexto::erro_espiado(std::string_view mensagem) const {
    // Capped at the size, so at the end of the text this gives the same place as erro().
    return {std::string(mensagem), posicao_de(std::min(s_.size(), i_ + 1))};
}

Erro LeitorTexto::situar(Erro e) const {
    // A place that is already set stays, so a fault found deep inside a value is not moved as it
    // passes through the enclosing readers.
    if (!e.posicao) e.posicao = posicao_de(i_);
    return e;
}

Falha LeitorTexto::fim() {
    if (pular_espacos()) return erro_espiado(CARACTERES_FINAIS);
    return {};
}

// The caller has consumed the first letter. The text after the word is not examined: in "nullx"
// the x is left for whichever step comes next.
Falha LeitorTexto::identificador(std::string_view resto) {
    for (const char esperado : resto) {
        if (i_ >= s_.size()) return erro(EOF_VALOR);
        // Advances before comparing, so the error is placed just after the byte that did not
        // match.
        if (s_[i_++] != esperado) return erro(ESPERAVA_IDENT);
    }
    return {};
}

// ---- numbers ----

// The sign, if any, has been taken.
Falha LeitorTexto::numero(bool positivo, Numero& n) {
    // Steps back over the minus sign, so that the text later handed to from_chars carries it.
    const std::size_t inicio = positivo ? i_ : i_ - 1;
    if (i_ >= s_.size()) return erro(EOF_VALOR);
    const auto c = static_cast<unsigned char>(s_[i_++]);
    if (c == '0') {
        // JSON allows no leading zeros: "01" is refused at the second digit, while "0", "0.5" and
        // "0e1" go on.
        if (digito(espiar_ou_nulo())) return erro_espiado(NUMERO_INVALIDO);
        n = std::uint64_t{0};
        return numero_depois(positivo, inicio, true, n);
    }
    if (!digito(c)) return erro(NUMERO_INVALIDO);
    std::uint64_t significando = c - '0';
    bool cabe = true;
    while (digito(espiar_ou_nulo())) {
        const auto d = static_cast<std::uint64_t>(espiar_ou_nulo() - '0');
        ++i_;
        // Tests for overflow before multiplying. With 1844674407370955161 so far, a next digit of
        // 5 gives exactly the 64-bit maximum and fits, whereas for 6 the bound drops to
        // 1844674407370955160 and the integer is given up. The loop still consumes the remaining
        // digits, since the text is parsed again as a double.
        if (cabe && significando > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
            cabe = false;
        }
        if (cabe) significando = significando * 10 + d;
    }
    // The 0.0 is a placeholder: holding a double tells numero_depois that the integer did not fit,
    // and flutuante replaces it with the real value.
    if (!cabe) return numero_depois(positivo, inicio, false, n = 0.0);
    n = significando;
    return numero_depois(positivo, inicio, false, n);
}

// After the integer digits. `n` holds the integer when it fit 64 bits, a double otherwise.
Falha LeitorTexto::numero_depois(bool positivo, std::size_t inicio, bool zero, Numero& n) {
    const auto c = espiar_ou_nulo();
    if (c == '.') return fracao(positivo, inicio, zero, n);
    if (c == 'e' || c == 'E') return expoente(positivo, inicio, zero, n);
    if (std::holds_alternative<double>(n)) return flutuante(positivo, inicio, n);
    const auto significando = std::get<std::uint64_t>(n);
    // A number without a minus stays unsigned, even when it would fit a signed integer. The signed
    // alternative therefore means that a minus was written.
    if (positivo) return {};
    constexpr auto LIMITE = std::uint64_t{1} << 63;
    // The magnitude 2^63 is a valid negative number but does not fit a signed integer before
    // negation, so it is mapped to the minimum directly. Larger magnitudes go on to become
    // doubles.
    if (significando <= LIMITE) {
        n = significando == LIMITE ? std::numeric_limits<std::int64_t>::min()
                                   : -static_cast<std::int64_t>(significando);
        return {};
    }
    return flutuante(positivo, inicio, n);
}

Falha LeitorTexto::fracao(bool positivo, std::size_t inicio, bool zero, Numero& n) {
    ++i_;
    bool algum = false;
    while (digito(espiar_ou_nulo())) {
        // Stays true while all digits seen are zero. The exponent step needs this to tell
        // "0.00e99999999999", which is zero, from a number that is too large.
        zero = zero && espiar_ou_nulo() == '0';
        ++i_;
        algum = true;
    }
    // At least one digit must follow the point: "1." at the end of the text is reported as cut
    // short, "1.x" as an invalid number.
    if (!algum) return erro_espiado(espiar() ? NUMERO_INVALIDO : EOF_VALOR);
    const auto c = espiar_ou_nulo();
    if (c == 'e' || c == 'E') return expoente(positivo, inicio, zero, n);
    return flutuante(positivo, inicio, n);
}

Falha LeitorTexto::expoente(bool positivo, std::size_t inicio, bool zero, Numero& n) {
    ++i_;
    bool expoente_positivo = true;
    if (espiar_ou_nulo() == '+' || espiar_ou_nulo() == '-') {
        expoente_positivo = espiar_ou_nulo() == '+';
        ++i_;
    }
    if (i_ >= s_.size()) return erro(EOF_VALOR);
    const auto c = static_cast<unsigned char>(s_[i_++]);
    if (!digito(c)) return erro(NUMERO_INVALIDO);
    std::int64_t exp = c - '0';
    while (digito(espiar_ou_nulo())) {
        exp = exp * 10 + (espiar_ou_nulo() - '0');
        ++i_;
        // Checked after each digit, so exp passes the 32-bit limit by at most one digit and its
        // 64-bit type cannot overflow.
        if (exp > std::numeric_limits<std::int32_t>::max()) {
            // An exponent beyond 32 bits: infinity is refused, the rest is zero.
            if (!zero && expoente_positivo) return erro(NUMERO_FORA);
            // The value is settled, but the remaining digits still belong to this number and must
            // be consumed before the next token is read.
            while (digito(espiar_ou_nulo()))
                ++i_;
            n = positivo ? 0.0 : -0.0;
            return {};
        }
    }
    return flutuante(positivo, inicio, n);
}

Falha LeitorTexto::flutuante(bool positivo, std::size_t inicio, Numero& n) {
    // Parses the whole number again from its first character instead of scaling the integer part,
    // so rounding happens once, on the exact decimal text.
    const auto texto = s_.substr(inicio, i_ - inicio);
    double v = 0;
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    // from_chars reports too large and too small with the same code and leaves v unset. "1e400" is
    // refused, while "-1e-400" becomes -0.0 and keeps its sign.
    if (r.ec == std::errc::result_out_of_range) {
        if (grande_demais(texto)) return erro(NUMERO_FORA);
        v = positivo ? 0.0 : -0.0;
    }
    n = v;
    return {};
}

// ---- strings ----

// After the opening quote; escapes resolved, the text checked as UTF-8.
Falha LeitorTexto::ler_str(std::string& saida) {
    saida.clear();
    // Start of the current plain run. Text between special bytes is copied in one piece, and the
    // start moves past each escape once it has been resolved.
    std::size_t inicio = i_;
    for (;;) {
        while (i_ < s_.size() && !especial_em_string(static_cast<unsigned char>(s_[i_])))
            ++i_;
        if (i_ == s_.size()) return erro(EOF_STRING);
        const char c = s_[i_];
        saida.append(s_.substr(inicio, i_ - inicio));
        ++i_;
        if (c == '"') {
            // Checked once over the finished text, so an encoding fault is placed after the
            // closing quote and not at the offending byte.
            if (!utf8_valido(saida)) return erro(CODIGO_INVALIDO);
            return {};
        }
        if (c != '\\') return erro(CONTROLE);
        if (auto e = escape(saida)) return e;
        inicio = i_;
    }
}

// The backslash has been consumed. Consuming the next byte in the switch puts the error for an
// unknown escape just after it.
Falha LeitorTexto::escape(std::string& saida) {
    if (i_ >= s_.size()) return erro(EOF_STRING);
    switch (s_[i_++]) {
        case '"':
            saida.push_back('"');
            break;
        case '\\':
            saida.push_back('\\');
            break;
        case '/':
            saida.push_back('/');
            break;
        case 'b':
            saida.push_back('\b');
            break;
        case 'f':
            saida.push_back('\f');
            break;
        case 'n':
            saida.push_back('\n');
            break;
        case 'r':
            saida.push_back('\r');
            break;
        case 't':
            saida.push_back('\t');
            break;
        case 'u':
            return escape_unicode(saida);
        default:
            return erro(ESCAPE_INVALIDO);
    }
    return {};
}

Falha LeitorTexto::escape_unicode(std::string& saida) {
    std::uint16_t n = 0;
    if (auto e = hex4(n)) return e;
    if (n >= 0xDC00 && n <= 0xDFFF) return erro(SURROGATE_SOLTO);
    if (n < 0xD800 || n > 0xDBFF) {
        acrescentar_utf8(saida, n);
        return {};
    }
    for (const char esperado : {'\\', 'u'}) {
        if (i_ >= s_.size()) return erro(EOF_STRING);
        if (s_[i_++] != esperado) return erro(FIM_HEX);
    }
    std::uint16_t n2 = 0;
    if (auto e = hex4(n2)) return e;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return erro(SURROGATE_SOLTO);
    // Joins ten bits from each half: D83D and DE00 give 0x3D shifted to 0xF400, combined with
    // 0x200 to 0xF600, and adding 0x10000 yields U+1F600.
    acrescentar_utf8(saida, ((static_cast<char32_t>(n - 0xD800) << 10) | (n2 - 0xDC00u)) + 0x10000);
    return {};
}

Falha LeitorTexto::hex4(std::uint16_t& n) {
    // The subtraction cannot wrap, because i_ does not pass the end of the text. Moving to the end
    // first places the error there.
    if (s_.size() - i_ < 4) {
        i_ = s_.size();
        return erro(EOF_STRING);
    }
    bool valido = true;
    n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const int d = velkora::valor_hex(s_[i_ + k]);
        // A bad digit does not stop the loop: all four bytes are consumed before the fault is
        // reported, so its place is after the group.
        valido = valido && d >= 0;
        n = static_cast<std::uint16_t>(n * 16 + (d < 0 ? 0 : d));
    }
    i_ += 4;
    if (!valido) return erro(ESCAPE_INVALIDO);
    return {};
}

// A skipped string is only checked for its syntax.
Falha LeitorTexto::ignorar_str() {
    for (;;) {
        while (i_ < s_.size() && !especial_em_string(static_cast<unsigned char>(s_[i_])))
            ++i_;
        if (i_ == s_.size()) return erro(EOF_STRING);
        const char c = s_[i_];
        if (c == '"') {
            ++i_;
            return {};
        }
        // The control character has not been consumed at this point, so the place is one byte
        // earlier than the one ler_str gives for the same fault.
        if (c != '\\') return erro(CONTROLE);
        ++i_;
        if (i_ >= s_.size()) return erro(EOF_STRING);
        switch (s_[i_++]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u': {
                std::uint16_t n = 0;
                if (auto e = hex4(n)) return e;
                break;
            }
            default:
                return erro(ESCAPE_INVALIDO);
        }
    }
}

// A skipped number is only checked for its syntax.
Falha LeitorTexto::ignorar_numero() {
    const auto c = espiar_ou_nulo();
    // At the end of the text c is 0 and there is nothing to consume. The digit tests below then
    // refuse it as an invalid number.
    if (i_ < s_.size()) ++i_;
    if (c == '0') {
        if (digito(espiar_ou_nulo())) return erro_espiado(NUMERO_INVALIDO);
    } else if (c >= '1' && c <= '9') {
        while (digito(espiar_ou_nulo()))
            ++i_;
    } else {
        return erro(NUMERO_INVALIDO);
    }
    if (espiar_ou_nulo() == '.') {
        ++i_;
        if (!digito(espiar_ou_nulo())) return erro_espiado(NUMERO_INVALIDO);
        while (digito(espiar_ou_nulo()))
            ++i_;
    }
    if (espiar_ou_nulo() == 'e' || espiar_ou_nulo() == 'E') {
        ++i_;
        if (espiar_ou_nulo() == '+' || espiar_ou_nulo() == '-') ++i_;
        const auto d = espiar_ou_nulo();
        if (i_ < s_.size()) ++i_;
        if (!digito(d)) return erro(NUMERO_INVALIDO);
        while (digito(espiar_ou_nulo()))
            ++i_;
    }
    return {};
}

// ---- type errors ----

Erro LeitorTexto::tipo_invalido(std::string_view esperado) {
    std::string achado;
    switch (espiar_ou_nulo()) {
        case 'n':
            ++i_;
            if (auto e = identificador("ull")) return *e;
            achado = descricao::NULO;
            break;
        case 't':
            ++i_;
            if (auto e = identificador("rue")) return *e;
            achado = descricao::booleano(true);
            break;
        case 'f':
            ++i_;
            if (auto e = identificador("alse")) return *e;
            achado = descricao::booleano(false);
            break;
        case '"': {
            ++i_;
            std::string s;
            if (auto e = ler_str(s)) return *e;
            achado = descricao::string(s);
            break;
        }
        case '[':
            // Brackets are named but not consumed, so the error is placed at the bracket.
            achado = descricao::LISTA;
            break;
        case '{':
            achado = descricao::OBJETO;
            break;
        default: {
            const auto c = espiar_ou_nulo();
            if (c != '-' && !digito(c)) return erro_espiado(ESPERAVA_VALOR);
            if (c == '-') ++i_;
            Numero n;
            if (auto e = numero(c != '-', n)) return *e;
            achado = descrever(n);
        }
    }
    return situar({descricao::tipo_invalido(achado, esperado), std::nullopt});
}

// ---- scalars ----

Falha LeitorTexto::ler_bool(bool& v) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c == 't' || *c == 'f') {
        ++i_;
        if (auto e = identificador(*c == 't' ? "rue" : "alse")) return e;
        v = *c == 't';
        return {};
    }
    return tipo_invalido(descricao::BOOLEANO);
}

Falha LeitorTexto::numero_lido(Numero& n) {
    // Dereferences without a test: callers must have seen a minus sign or a digit at this place.
    const auto c = *espiar();
    if (c == '-') ++i_;
    return numero(c != '-', n);
}

Falha LeitorTexto::ler_u64(std::uint64_t& v) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '-' && !digito(*c)) return tipo_invalido(descricao::U64);
    Numero n;
    if (auto e = numero_lido(n)) return e;
    if (const auto* u = std::get_if<std::uint64_t>(&n)) {
        v = *u;
    } else if (const auto* s = std::get_if<std::int64_t>(&n); s && *s >= 0) {
        // Reached for "-0", the one signed result that is not negative; it is accepted as 0.
        v = static_cast<std::uint64_t>(*s);
    } else if (s) {
        // A negative integer has the right kind but the wrong value, so -5 is an invalid value. A
        // fraction, an exponent or an integer beyond 64 bits arrives as a double and is an invalid
        // type below, even 1.0.
        return situar({descricao::valor_invalido(descrever(n), descricao::U64), std::nullopt});
    } else {
        return situar({descricao::tipo_invalido(descrever(n), descricao::U64), std::nullopt});
    }
    return {};
}

Falha LeitorTexto::ler_i64(std::int64_t& v) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '-' && !digito(*c)) return tipo_invalido(descricao::I64);
    Numero n;
    if (auto e = numero_lido(n)) return e;
    if (const auto* s = std::get_if<std::int64_t>(&n)) {
        v = *s;
    } else if (const auto* u = std::get_if<std::uint64_t>(&n);
               u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        v = static_cast<std::int64_t>(*u);
    } else if (u) {
        // An integer such as 9223372036854775808 fits unsigned but not signed, and counts as an
        // invalid value rather than an invalid type.
        return situar({descricao::valor_invalido(descrever(n), descricao::I64), std::nullopt});
    } else {
        return situar({descricao::tipo_invalido(descrever(n), descricao::I64), std::nullopt});
    }
    return {};
}

Falha LeitorTexto::ler_f64(double& v) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '-' && !digito(*c)) return tipo_invalido(descricao::F64);
    Numero n;
    if (auto e = numero_lido(n)) return e;
    // Integers are accepted too, and those a double cannot represent exactly are rounded.
    std::visit([&v](auto x) { v = static_cast<double>(x); }, n);
    return {};
}

Falha LeitorTexto::ler_string(std::string& v) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '"') return tipo_invalido(descricao::STRING);
    ++i_;
    return ler_str(v);
}

Falha LeitorTexto::ler_nulo(bool& era_nulo) {
    // An empty result compares unequal to 'n', so the end of the text is no error here and is left
    // to the read that follows. When the value is not null, nothing but white space is consumed.
    era_nulo = pular_espacos() == 'n';
    if (!era_nulo) return {};
    ++i_;
    return identificador("ull");
}

// ---- arrays and objects ----

Falha LeitorTexto::entrar() {
    // Starting from 128, the 127th nested container leaves 1 and is accepted, while the 128th
    // reaches 0 and is refused. After a successful entry the caller must add the level back once
    // the contents are done, whether or not they failed.
    if (--profundidade_livre_ == 0) return erro_espiado(RECURSAO);
    ++i_;
    return {};
}

// Deals with the separator and leaves the place at the element. When tem comes back false, the
// closing bracket has not been consumed, so asking again gives the same answer and fim_lista can
// take it.
Falha LeitorTexto::proximo_elemento(bool& primeiro, bool& tem) {
    auto c = pular_espacos();
    tem = false;
    if (c == ']') return {};
    // A comma before the first element is not taken here: tem is set and the element's reader
    // meets the comma and refuses it.
    if (c == ',' && !primeiro) {
        ++i_;
        c = pular_espacos();
    } else if (!c) {
        return erro_espiado(EOF_LISTA);
    } else if (!primeiro) {
        return erro_espiado(ESPERAVA_FIM_LISTA);
    }
    primeiro = false;
    if (c == ']') return erro_espiado(VIRGULA_FINAL);
    // The end of the text after a comma means a missing value, as in "[1,", whereas "[1" ends
    // inside the list and gets that message above.
    if (!c) return erro_espiado(EOF_VALOR);
    tem = true;
    return {};
}

Falha LeitorTexto::fim_lista() {
    const auto c = pular_espacos();
    if (c == ']') {
        ++i_;
        return {};
    }
    // Met when a record given as a list has more elements than fields, or after a fault. The comma
    // is consumed to see what follows: "]" makes it a trailing comma, anything else trailing
    // characters.
    if (c == ',') {
        ++i_;
        return erro_espiado(pular_espacos() == ']' ? VIRGULA_FINAL : CARACTERES_FINAIS);
    }
    return erro_espiado(c ? CARACTERES_FINAIS : EOF_LISTA);
}

Falha LeitorTexto::proxima_chave(bool& primeiro, bool& tem, std::string& chave) {
    auto c = pular_espacos();
    tem = false;
    if (c == '}') return {};
    if (c == ',' && !primeiro) {
        ++i_;
        c = pular_espacos();
    } else if (!c) {
        return erro_espiado(EOF_OBJETO);
    } else if (!primeiro) {
        return erro_espiado(ESPERAVA_FIM_OBJETO);
    }
    primeiro = false;
    if (c == '"') {
        ++i_;
        // Set before the key is read, so the caller must test the returned error before trusting
        // tem or using the key.
        tem = true;
        return ler_str(chave);
    }
    if (c == '}') return erro_espiado(VIRGULA_FINAL);
    return erro_espiado(c ? CHAVE_NAO_STRING : EOF_VALOR);
}

Falha LeitorTexto::dois_pontos() {
    const auto c = pular_espacos();
    if (c == ':') {
        ++i_;
        return {};
    }
    return erro_espiado(c ? ESPERAVA_DOIS_PONTOS : EOF_OBJETO);
}

Falha LeitorTexto::fim_objeto() {
    const auto c = pular_espacos();
    if (c == '}') {
        ++i_;
        return {};
    }
    // A successful run over the members stops at "}", so a comma here follows an earlier fault,
    // whose own error takes precedence in the callers.
    if (c == ',') return erro_espiado(VIRGULA_FINAL);
    return erro_espiado(c ? CARACTERES_FINAIS : EOF_OBJETO);
}

Falha LeitorTexto::ler_lista(const Leitura& elemento) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '[') return tipo_invalido(descricao::SEQUENCIA);
    if (auto e = entrar()) return e;
    Falha r;
    for (bool primeiro = true;;) {
        bool tem = false;
        r = proximo_elemento(primeiro, tem);
        if (r || !tem) break;
        // The callback reads from this same reader and must consume exactly one value, since the
        // next round expects a comma or the closing bracket.
        if ((r = elemento(*this))) break;
    }
    ++profundidade_livre_;
    // The closing bracket is looked for even after a fault, which moves the place
    // a record-level message is given at.
    auto fechamento = fim_lista();
    if (r) return situar(*r);
    return fechamento;
}

Falha LeitorTexto::ler_mapa(const std::function<Falha(std::string chave, Fonte&)>& membro) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '{') return tipo_invalido(descricao::MAPA);
    if (auto e = entrar()) return e;
    Falha r;
    for (bool primeiro = true;;) {
        bool tem = false;
        std::string chave;
        r = proxima_chave(primeiro, tem, chave);
        if (r || !tem) break;
        if ((r = dois_pontos())) break;
        // Repeated keys are passed on as they come; what a duplicate means is left to the
        // callback.
        if ((r = membro(std::move(chave), *this))) break;
    }
    ++profundidade_livre_;
    auto fechamento = fim_objeto();
    // The first fault wins over one found while closing. If it has no place yet, it gets the one
    // reached after the closing step.
    if (r) return situar(*r);
    return fechamento;
}

Falha LeitorTexto::campos_lista(std::string_view nome, std::span<const Campo> campos) {
    bool primeiro = true;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        bool tem = false;
        if (auto e = proximo_elemento(primeiro, tem)) return e;
        if (!tem) {
            // Once the list has ended, each remaining field comes through here. Optional ones are
            // passed over without calling their reader, and the first one that is not optional
            // reports i, the number of elements found.
            if (campos[i].presenca == Presenca::opcional) continue;
            return Erro{
                descricao::tamanho_invalido(i, descricao::estrutura_com(nome, campos.size())),
                std::nullopt};
        }
        if (auto e = campos[i].ler(*this)) return e;
    }
    return {};
}

Falha LeitorTexto::campos_objeto(std::span<const Campo> campos) {
    std::vector<bool> vistos(campos.size());
    for (bool primeiro = true;;) {
        bool tem = false;
        std::string chave;
        if (auto e = proxima_chave(primeiro, tem, chave)) return e;
        if (!tem) break;
        std::size_t i = 0;
        while (i < campos.size() && campos[i].chave != chave)
            ++i;
        // Tested before the colon and the value, so a repeated field is refused without its reader
        // running twice. Unknown keys are not tracked and may repeat.
        if (i < campos.size() && vistos[i]) {
            return Erro{descricao::campo_duplicado(chave), std::nullopt};
        }
        if (auto e = dois_pontos()) return e;
        if (i == campos.size()) {
            // An unknown member's value is checked for syntax and dropped, so extra keys do not
            // make a record fail.
            if (auto e = ignorar()) return e;
            continue;
        }
        vistos[i] = true;
        if (auto e = campos[i].ler(*this)) return e;
    }
    // Missing fields are sought after the whole object has been read, and the first in declared
    // order is the one reported.
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (!vistos[i] && campos[i].presenca == Presenca::obrigatorio) {
            return Erro{descricao::campo_ausente(campos[i].chave), std::nullopt};
        }
    }
    return {};
}

Falha LeitorTexto::ler_estrutura(std::string_view nome, std::span<const Campo> campos) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    if (*c != '[' && *c != '{') return tipo_invalido(descricao::estrutura(nome));
    if (auto e = entrar()) return e;
    const bool lista = *c == '[';
    auto r = lista ? campos_lista(nome, campos) : campos_objeto(campos);
    ++profundidade_livre_;
    // Must run before the fault is placed: for an object that lacks a required field, the closing
    // brace is consumed here and the message points just after it.
    auto fechamento = lista ? fim_lista() : fim_objeto();
    if (r) return situar(*r);
    return fechamento;
}

// ---- whole values ----

Falha LeitorTexto::ler_valor(Documento& v) {
    const auto c = pular_espacos();
    if (!c) return erro_espiado(EOF_VALOR);
    switch (*c) {
        case 'n':
            ++i_;
            // Assigned before the rest of the word is checked, so on an error v may already have
            // changed and should not be used.
            v = nullptr;
            return identificador("ull");
        case 't':
        case 'f':
            ++i_;
            v = *c == 't';
            return identificador(*c == 't' ? "rue" : "alse");
        case '"': {
            ++i_;
            std::string s;
            if (auto e = ler_str(s)) return e;
            v = std::move(s);
            return {};
        }
        case '[': {
            if (auto e = entrar()) return e;
            auto lista = Documento::array();
            Falha r;
            for (bool primeiro = true;;) {
                bool tem = false;
                r = proximo_elemento(primeiro, tem);
                if (r || !tem) break;
                Documento elemento;
                if ((r = ler_valor(elemento))) break;
                lista.push_back(std::move(elemento));
            }
            ++profundidade_livre_;
            auto fechamento = fim_lista();
            // Needs no placing, unlike in ler_lista: the faults raised while reading a whole value
            // already carry their position.
            if (r) return r;
            if (fechamento) return fechamento;
            v = std::move(lista);
            return {};
        }
        case '{': {
            if (auto e = entrar()) return e;
            std::vector<std::pair<std::string, Documento>> membros;
            Falha r;
            for (bool primeiro = true;;) {
                bool tem = false;
                std::string chave;
                r = proxima_chave(primeiro, tem, chave);
                if (r || !tem) break;
                if ((r = dois_pontos())) break;
                Documento valor;
                if ((r = ler_valor(valor))) break;
                membros.emplace_back(std::move(chave), std::move(valor));
            }
            ++profundidade_livre_;
            auto fechamento = fim_objeto();
            if (r) return r;
            if (fechamento) return fechamento;
            // Appended to the member vector itself, so repeated keys stay.
            v = Documento::object();
            auto& objeto = v.get_ref<Documento::object_t&>();
            objeto.reserve(membros.size());
            for (auto& [chave, valor] : membros)
                objeto.emplace_back(std::move(chave), std::move(valor));
            return {};
        }
        default: {
            if (*c != '-' && !digito(*c)) return erro_espiado(ESPERAVA_VALOR);
            Numero n;
            if (auto e = numero_lido(n)) return e;
            v = documento_de(n);
            return {};
        }
    }
}

// Keeps the open brackets in a string used as a stack, innermost last. Each round of the outer
// loop takes one scalar or opening bracket, then settles what may follow it.
Falha LeitorTexto::ignorar() {
    // Iterative: a skipped value has no depth limit, so it must not use the stack.
    std::string abertos;
    for (;;) {
        const auto c = pular_espacos();
        if (!c) return erro_espiado(EOF_VALOR);
        bool abriu = false;
        switch (*c) {
            case 'n':
                ++i_;
                if (auto e = identificador("ull")) return e;
                break;
            case 't':
                ++i_;
                if (auto e = identificador("rue")) return e;
                break;
            case 'f':
                ++i_;
                if (auto e = identificador("alse")) return e;
                break;
            case '"':
                ++i_;
                if (auto e = ignorar_str()) return e;
                break;
            case '[':
            case '{':
                abertos.push_back(static_cast<char>(*c));
                ++i_;
                abriu = true;
                break;
            default:
                if (*c == '-') {
                    ++i_;
                } else if (!digito(*c)) {
                    return erro_espiado(ESPERAVA_VALOR);
                }
                if (auto e = ignorar_numero()) return e;
        }
        // No bracket is open, so the scalar just read was the whole value.
        if (abertos.empty()) return {};
        // After a value (or an opening bracket): a comma, a closing bracket, or
        // the first element of what just opened.
        bool aceita_virgula = !abriu;
        // Repeats because one value may end several containers: in "[[1]]" both brackets close
        // here after the 1, and a comma becomes acceptable again after each.
        for (;;) {
            const char quadro = abertos.back();
            const auto d = pular_espacos();
            if (d == ',' && aceita_virgula) {
                ++i_;
                break;
            }
            if ((d == ']' && quadro == '[') || (d == '}' && quadro == '{')) {
                ++i_;
                abertos.pop_back();
                if (abertos.empty()) return {};
                aceita_virgula = true;
                continue;
            }
            if (!d) return erro_espiado(quadro == '[' ? EOF_LISTA : EOF_OBJETO);
            // After a complete value, neither a comma nor the matching bracket was found. Right
            // after an opening bracket, the same byte is taken as the start of the first element
            // or key instead.
            if (aceita_virgula) {
                return erro_espiado(quadro == '[' ? ESPERAVA_FIM_LISTA : ESPERAVA_FIM_OBJETO);
            }
            break;
        }
        // Inside an object, the key and colon are consumed here so that the next round starts at
        // the member's value. After a comma a closing brace is refused at this point, because a
        // key must follow.
        if (abertos.back() == '{') {
            const auto d = pular_espacos();
            if (d != '"') return erro_espiado(d ? CHAVE_NAO_STRING : EOF_OBJETO);
            ++i_;
            if (auto e = ignorar_str()) return e;
            if (auto e = dois_pontos()) return e;
        }
    }
}

}  // namespace vjson
