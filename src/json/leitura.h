// Reading JSON. One text reader for every record: it accepts every valid
// document, keeps members in written order (duplicates included), stops at the
// first fault in reading order and names it with one message and its place,
// "<message> at line L column C". Nesting deeper than 127 arrays and objects
// is refused.
//
// A record's decoder is written once against `Fonte` and then serves both the
// text of a file (with places, members in written order, a repeated key being an
// error) and a command argument already parsed into a `Valor` (no places, keys
// in byte order, a repeated key having kept its last value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vjson {

// A document as written: members in order, a repeated key kept as often as it
// occurs (`find` and `operator[]` see the first one).
using Documento = nlohmann::ordered_json;
// A command argument: keys in byte order, a repeated key holding its last value.
using Valor = nlohmann::json;

struct Posicao {
    std::size_t linha;   // from 1
    std::size_t coluna;  // bytes before the reader's place in that line
};

struct Erro {
    std::string mensagem;
    std::optional<Posicao> posicao;  // text only

    // The message, followed by " at line L column C" when placed.
    std::string texto() const;
};

// Empty on success.
using Falha = std::optional<Erro>;

class Fonte;
using Leitura = std::function<Falha(Fonte&)>;

enum class Presenca {
    obrigatorio,  // absent: "missing field", or "invalid length" in the array form
    opcional,     // absent: the field keeps the value it had
};

struct Campo {
    std::string_view chave;
    Presenca presenca;
    Leitura ler;
};

// The place a value is read from. Each reading method takes exactly one value;
// a type error names what stood there and what was expected.
class Fonte {
  public:
    virtual ~Fonte() = default;

    virtual Falha ler_bool(bool& v) = 0;
    virtual Falha ler_u64(std::uint64_t& v) = 0;
    virtual Falha ler_i64(std::int64_t& v) = 0;
    // Any number; integers are taken as their floating-point value.
    virtual Falha ler_f64(double& v) = 0;
    virtual Falha ler_string(std::string& v) = 0;
    // Consumes a null and says so; anything else is left for the next read.
    virtual Falha ler_nulo(bool& era_nulo) = 0;
    // An array, each element read by `elemento`.
    virtual Falha ler_lista(const Leitura& elemento) = 0;
    // An object, each member handed to `membro` with its key; a repeated key is
    // handed over again (the caller decides).
    virtual Falha ler_mapa(const std::function<Falha(std::string chave, Fonte&)>& membro) = 0;
    // A record named `nome`: an object whose keys are matched against `campos`
    // exactly (other keys skipped, a repeated one refused, the required ones
    // checked in table order at the end), or an array holding the fields in table
    // order.
    virtual Falha ler_estrutura(std::string_view nome, std::span<const Campo> campos) = 0;
    // Any value, kept whole.
    virtual Falha ler_valor(Documento& v) = 0;
    // Any well-formed value, dropped.
    virtual Falha ignorar() = 0;
};

// The whole text is one value read by `ler`, with only white space after it.
// Gives the error text, with its place.
std::optional<std::string> ler_texto(std::string_view texto, const Leitura& ler);
// A command argument read by `ler`. Gives the error message.
std::optional<std::string> ler_argumento(const Valor& valor, const Leitura& ler);

// Any JSON text as a document.
std::optional<std::string> ler_documento(std::string_view texto, Documento& saida);
// The document as a command argument sees it: keys in byte order, last one wins.
Valor como_argumento(const Documento& documento);

// Readers for the usual field types, found by argument-dependent lookup so a
// record can add `Falha ler(vjson::Fonte&, MeuRegistro&)` beside its type.
inline Falha ler(Fonte& f, bool& v) {
    return f.ler_bool(v);
}
inline Falha ler(Fonte& f, std::uint64_t& v) {
    return f.ler_u64(v);
}
inline Falha ler(Fonte& f, std::int64_t& v) {
    return f.ler_i64(v);
}
inline Falha ler(Fonte& f, double& v) {
    return f.ler_f64(v);
}
inline Falha ler(Fonte& f, std::string& v) {
    return f.ler_string(v);
}

// null = absent.
template <class T>
Falha ler(Fonte& f, std::optional<T>& v) {
    bool nulo = false;
    if (auto e = f.ler_nulo(nulo)) return e;
    if (nulo) {
        v.reset();
        return {};
    }
    T valor{};
    if (auto e = ler(f, valor)) return e;
    v = std::move(valor);
    return {};
}

template <class T>
Falha ler(Fonte& f, std::vector<T>& v) {
    std::vector<T> lidos;
    if (auto e = f.ler_lista([&lidos](Fonte& elemento) {
            T valor{};
            if (auto erro = ler(elemento, valor)) return erro;
            lidos.push_back(std::move(valor));
            return Falha{};
        })) {
        return e;
    }
    v = std::move(lidos);
    return {};
}

template <class T>
Campo obrigatorio(std::string_view chave, T& destino) {
    return {chave, Presenca::obrigatorio, [&destino](Fonte& f) { return ler(f, destino); }};
}

template <class T>
Campo opcional(std::string_view chave, T& destino) {
    return {chave, Presenca::opcional, [&destino](Fonte& f) { return ler(f, destino); }};
}

}  // namespace vjson
