/*
 * Runs a decoder over JSON text or over a parsed argument and reduces the outcome to an optional
 * error text, empty on success. ler_documento is built on ler_texto, with a decoder that keeps the
 * whole value, and como_argumento turns such a document into the form ler_argumento takes.
 */
#include "json/leitura.h"

#include <exception>

#include "json/fontes.h"

namespace vjson {

std::string Erro::texto() const {
    if (!posicao) return mensagem;
    return mensagem + " at line " + std::to_string(posicao->linha) + " column " +
           std::to_string(posicao->coluna);
}

// A failing allocation (or a record's own code throwing) must not escape to the
// caller, who only expects an error text.
std::optional<std::string> ler_texto(std::string_view texto, const Leitura& ler) {
    try {
        LeitorTexto fonte(texto);
        Falha e = ler(fonte);
        // Checked only after a successful read, so that trailing text cannot replace the first
        // error.
        if (!e) e = fonte.fim();
        if (e) return fonte.situar(*e).texto();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

std::optional<std::string> ler_argumento(const Valor& valor, const Leitura& ler) {
    try {
        LeitorValor fonte(valor);
        if (auto e = ler(fonte)) return e->texto();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

std::optional<std::string> ler_documento(std::string_view texto, Documento& saida) {
    // Read into a local first, so saida keeps its old content when the text is refused.
    Documento lido;
    auto e = ler_texto(texto, [&lido](Fonte& f) { return f.ler_valor(lido); });
    if (!e) saida = std::move(lido);
    return e;
}

// Assigning by key is what sorts the members and lets the last repeat win: {"b":1,"a":2,"b":3}
// becomes {"a":2,"b":3}.
Valor como_argumento(const Documento& documento) {
    if (documento.is_object()) {
        auto v = Valor::object();
        for (const auto& [chave, valor] : documento.items())
            v[chave] = como_argumento(valor);
        return v;
    }
    if (documento.is_array()) {
        auto v = Valor::array();
        for (const auto& elemento : documento)
            v.push_back(como_argumento(elemento));
        return v;
    }
    switch (documento.type()) {
        case Documento::value_t::boolean:
            return documento.get<bool>();
        case Documento::value_t::number_unsigned:
            return documento.get<std::uint64_t>();
        case Documento::value_t::number_integer:
            return documento.get<std::int64_t>();
        case Documento::value_t::number_float:
            return documento.get<double>();
        case Documento::value_t::string:
            return documento.get_ref<const std::string&>();
        default:
            return nullptr;
    }
}

}  // namespace vjson
