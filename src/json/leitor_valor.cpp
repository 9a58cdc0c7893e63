/*
 * Reads fields out of a JSON value that is already parsed. Each reading method checks the kind of
 * value in v_, then either fills its output or returns an error without a position. Lists, maps
 * and records wrap each child in a fresh LeitorValor and hand it to the caller's callback, so
 * nesting is followed through those callbacks and the first error ends the walk. v_ is not changed
 * by reading, so the same value can be read again.
 */
#include <limits>

#include "json/descricao.h"
#include "json/fontes.h"

namespace vjson {

namespace {

// Describes the value found, for the first half of an error message. Unsigned and signed integers
// are fetched separately because 18446744073709551615 read as std::int64_t would show as -1.
std::string achado(const Valor& v) {
    switch (v.type()) {
        case Valor::value_t::boolean:
            return descricao::booleano(v.get<bool>());
        case Valor::value_t::number_unsigned:
            return descricao::inteiro(v.get<std::uint64_t>());
        case Valor::value_t::number_integer:
            return descricao::inteiro(v.get<std::int64_t>());
        case Valor::value_t::number_float:
            return descricao::flutuante(v.get<double>());
        case Valor::value_t::string:
            return descricao::string(v.get_ref<const std::string&>());
        case Valor::value_t::array:
        case Valor::value_t::binary:
            return descricao::LISTA;
        case Valor::value_t::object:
            return descricao::OBJETO;
        case Valor::value_t::null:
        case Valor::value_t::discarded:
            break;
    }
    return descricao::NULO;
}

// Copies the value recursively, one call per nesting level. Documento keeps insertion order, but v
// already iterates its keys in byte order, so that is the order the copy gets.
Documento documento_de(const Valor& v) {
    if (v.is_object()) {
        auto d = Documento::object();
        for (const auto& [chave, valor] : v.items())
            d[chave] = documento_de(valor);
        return d;
    }
    if (v.is_array()) {
        auto d = Documento::array();
        for (const auto& elemento : v)
            d.push_back(documento_de(elemento));
        return d;
    }
    switch (v.type()) {
        case Valor::value_t::boolean:
            return v.get<bool>();
        case Valor::value_t::number_unsigned:
            return v.get<std::uint64_t>();
        case Valor::value_t::number_integer:
            return v.get<std::int64_t>();
        case Valor::value_t::number_float:
            return v.get<double>();
        case Valor::value_t::string:
            return v.get_ref<const std::string&>();
        // Null ends here, and so does a binary value, which has no JSON text form.
        default:
            return nullptr;
    }
}

}  // namespace

Erro LeitorValor::tipo_invalido(std::string_view esperado) const {
    return {descricao::tipo_invalido(achado(v_), esperado), std::nullopt};
}

Falha LeitorValor::ler_bool(bool& v) {
    if (!v_.is_boolean()) return tipo_invalido(descricao::BOOLEANO);
    v = v_.get<bool>();
    return {};
}

// A non-negative integer may also be stored as signed, for instance when code built the value from
// an int, so both storage kinds are accepted. The unsigned test comes first because
// is_number_integer is true for unsigned values as well. A float such as 3.0 is a type error.
Falha LeitorValor::ler_u64(std::uint64_t& v) {
    if (v_.is_number_unsigned()) {
        v = v_.get<std::uint64_t>();
    } else if (v_.is_number_integer()) {
        const auto s = v_.get<std::int64_t>();
        // A negative number has the right type but the wrong range, hence "valor" and not "tipo"
        // in the error.
        if (s < 0) return Erro{descricao::valor_invalido(achado(v_), descricao::U64), std::nullopt};
        v = static_cast<std::uint64_t>(s);
    } else {
        return tipo_invalido(descricao::U64);
    }
    return {};
}

Falha LeitorValor::ler_i64(std::int64_t& v) {
    if (v_.is_number_unsigned()) {
        const auto u = v_.get<std::uint64_t>();
        // Compared as unsigned, before the cast: 9223372036854775807 passes, while
        // 9223372036854775808 is refused instead of turning negative.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Erro{descricao::valor_invalido(achado(v_), descricao::I64), std::nullopt};
        }
        v = static_cast<std::int64_t>(u);
    } else if (v_.is_number_integer()) {
        v = v_.get<std::int64_t>();
    } else {
        return tipo_invalido(descricao::I64);
    }
    return {};
}

Falha LeitorValor::ler_f64(double& v) {
    if (!v_.is_number()) return tipo_invalido(descricao::F64);
    // Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    v = v_.get<double>();
    return {};
}

Falha LeitorValor::ler_string(std::string& v) {
    if (!v_.is_string()) return tipo_invalido(descricao::STRING);
    v = v_.get_ref<const std::string&>();
    return {};
}

// Succeeds whatever the value is. The reader for std::optional depends on this: after a false
// answer it reads the same value again as its real type.
Falha LeitorValor::ler_nulo(bool& era_nulo) {
    era_nulo = v_.is_null();
    return {};
}

Falha LeitorValor::ler_lista(const Leitura& elemento) {
    if (!v_.is_array()) return tipo_invalido(descricao::SEQUENCIA);
    for (const auto& e : v_) {
        // The child reader lives for one iteration, so the callback must not keep a reference to
        // it. Elements handed over before an error stay handed over.
        LeitorValor fonte(e);
        if (auto erro = elemento(fonte)) return erro;
    }
    return {};
}

Falha LeitorValor::ler_mapa(const std::function<Falha(std::string chave, Fonte&)>& membro) {
    if (!v_.is_object()) return tipo_invalido(descricao::MAPA);
    for (const auto& [chave, valor] : v_.items()) {
        LeitorValor fonte(valor);
        if (auto erro = membro(chave, fonte)) return erro;
    }
    return {};
}

// Accepts the record as an array matched by position or as an object matched by key. Fields are
// written as they are read, so after an error some destinations may already hold new values.
Falha LeitorValor::ler_estrutura(std::string_view nome, std::span<const Campo> campos) {
    if (v_.is_array()) {
        for (std::size_t i = 0; i < campos.size(); ++i) {
            if (i >= v_.size()) {
                // Goes on instead of stopping, because a required field further down the table
                // must still be reported. With two required fields and a final optional one, two
                // elements are enough and one is an error.
                if (campos[i].presenca == Presenca::opcional) continue;
                return Erro{
                    descricao::tamanho_invalido(i, descricao::estrutura_com(nome, campos.size())),
                    std::nullopt};
            }
            LeitorValor fonte(v_[i]);
            if (auto e = campos[i].ler(fonte)) return e;
        }
        // Surplus elements are refused, unlike unknown keys in the object form, since a position
        // without a field has no meaning.
        if (v_.size() > campos.size()) {
            return Erro{descricao::tamanho_invalido(v_.size(), descricao::MENOS_ELEMENTOS),
                        std::nullopt};
        }
        return {};
    }
    if (!v_.is_object()) return tipo_invalido(descricao::estrutura(nome));
    // Runs parallel to campos, so the missing field reported is the first in table order, whatever
    // the order of the keys.
    std::vector<bool> vistos(campos.size());
    for (const auto& [chave, valor] : v_.items()) {
        std::size_t i = 0;
        while (i < campos.size() && campos[i].chave != chave)
            ++i;
        // No field has this key, so its value is skipped unread.
        if (i == campos.size()) continue;
        vistos[i] = true;
        LeitorValor fonte(valor);
        if (auto e = campos[i].ler(fonte)) return e;
    }
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (!vistos[i] && campos[i].presenca == Presenca::obrigatorio) {
            return Erro{descricao::campo_ausente(campos[i].chave), std::nullopt};
        }
    }
    return {};
}

Falha LeitorValor::ler_valor(Documento& v) {
    v = documento_de(v_);
    return {};
}

Falha LeitorValor::ignorar() {
    // Nothing has to be consumed: the parent's loop moves on to the next child by itself.
    return {};
}

}  // namespace vjson
