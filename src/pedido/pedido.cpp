/*
 * Converts the copy request from and to JSON through one field table, cada_campo, so that reading
 * and writing agree on keys and order. Reading describes each field of a fresh request to the
 * source and hands the request over once the whole structure is read. Writing visits the same
 * fields and puts null where an optional holds nothing.
 */
#include "pedido/pedido.h"

namespace velkora {

namespace {

// Builds `f(chave, campo)` for every field, in order; one table for the reader
// and the writer.
template <class Pedido, class F>
void cada_campo(Pedido& p, F&& f) {
    // The array form goes by position, so a field inserted in the middle would shift the meaning
    // of the elements after it in stored arrays.
    f("retomarDesde", p.retomarDesde);
    f("nome", p.nome);
    f("bytesTotal", p.bytesTotal);
    f("arquivosTotal", p.arquivosTotal);
    f("origens", p.origens);
    f("destino", p.destino);
    f("modo", p.modo);
    f("seJaExistir", p.seJaExistir);
    f("verificar", p.verificar);
    f("manterDatas", p.manterDatas);
    f("ignorarOcultos", p.ignorarOcultos);
    f("discreto", p.discreto);
    f("ignorarPadroes", p.ignorarPadroes);
    f("algoritmo", p.algoritmo);
    f("relerDoDisco", p.relerDoDisco);
    f("repetirDivergencia", p.repetirDivergencia);
    f("tamanhoMaximo", p.tamanhoMaximo);
    f("copiarPastasVazias", p.copiarPastasVazias);
    f("seguirLinks", p.seguirLinks);
    f("ignorarSistema", p.ignorarSistema);
    f("bloco", p.bloco);
    f("paralelos", p.paralelos);
    f("semCache", p.semCache);
    f("limiteVelocidade", p.limiteVelocidade);
    f("copiarPermissoes", p.copiarPermissoes);
}

// Sorts fields by type into those that can be absent and the rest.
template <class T>
constexpr bool eh_opcional = false;
template <class T>
constexpr bool eh_opcional<std::optional<T>> = true;

template <class T>
vjson::Documento como_json(const T& valor) {
    // The choice is made at compile time because the plain types, such as std::string, have no `*`
    // to apply. An optional holding false or 0 is written as that value; only an empty one becomes
    // null.
    if constexpr (eh_opcional<T>) {
        if (!valor) return nullptr;
        return como_json(*valor);
    } else {
        return valor;
    }
}

}  // namespace

vjson::Falha ler_pedido_json(vjson::Fonte& fonte, PedidoCopia& pedido) {
    // A failed read leaves the caller's request untouched, since this copy is moved out only at
    // the end.
    PedidoCopia lido;
    std::vector<vjson::Campo> campos;
    campos.reserve(25);
    cada_campo(lido, [&campos](std::string_view chave, auto& campo) {
        using T = std::remove_reference_t<decltype(campo)>;
        // The seven without an absent state; `discreto` and `ignorarPadroes`
        // keep their defaults when absent but, like these, refuse null.
        constexpr bool obrigatorio = !eh_opcional<T>;
        // Both have plain types, so the type test alone would make them required. With this
        // exception a missing "discreto" stays false, while a missing "destino" is an error.
        const bool com_padrao = chave == "discreto" || chave == "ignorarPadroes";
        campos.push_back(obrigatorio && !com_padrao ? vjson::obrigatorio(chave, campo)
                                                    : vjson::opcional(chave, campo));
    });
    if (auto erro = fonte.ler_estrutura("PedidoCopia", campos)) return erro;
    pedido = std::move(lido);
    return {};
}

std::optional<Recusa> ler_pedido_argumento(const vjson::Valor& argumentos, std::string_view comando,
                                           PedidoCopia& pedido) {
    constexpr std::string_view chave = "pedido";
    // Unlike every other argument, a missing request is worded as an invalid one.
    if (!argumentos.is_object() || !argumentos.contains(chave)) {
        // The missing-key text becomes the reason inside the invalid-argument text.
        return Recusa{argumento_invalido(comando, chave, chave_ausente(comando, chave))};
    }
    return ler_chave(argumentos, comando, chave, pedido);
}

vjson::Documento pedido_como_json(const PedidoCopia& pedido) {
    vjson::Documento documento = vjson::Documento::object();
    cada_campo(pedido, [&documento](std::string_view chave, const auto& campo) {
        documento[std::string(chave)] = como_json(campo);
    });
    return documento;
}

void escrever_pedido(vjson::Documento& documento, const PedidoCopia& pedido) {
    documento["pedido"] = pedido_como_json(pedido);
}

}  // namespace velkora
