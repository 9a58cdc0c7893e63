/*
 * Turns the saved tasks into JSON text and back. Reading goes through the item reader for the four
 * keys, and its failure becomes the failure of the whole text.
 */
#include "fila/arquivo_fila.h"

#include <array>

#include "json/escrita.h"

namespace velkora {

// Fills a local item first, so `item` stays as it was when a key is missing or wrong.
vjson::Falha ler(vjson::Fonte& fonte, ItemSalvo& item) {
    ItemSalvo lido;
    const std::array campos = {
        vjson::obrigatorio("nome", lido.nome),
        vjson::obrigatorio("pedido", lido.pedido),
        vjson::obrigatorio("bytesTotal", lido.bytesTotal),
        vjson::obrigatorio("arquivosTotal", lido.arquivosTotal),
    };
    if (auto erro = fonte.ler_estrutura("ItemSalvo", campos)) return erro;
    item = std::move(lido);
    return {};
}

std::string escrever_itens(const std::vector<ItemSalvo>& itens) {
    auto lista = vjson::Documento::array();
    for (const auto& item : itens) {
        vjson::Documento d = vjson::Documento::object();
        d["nome"] = item.nome;
        // Takes the object rather than a value: it adds the request to `d` itself.
        escrever_pedido(d, item.pedido);
        d["bytesTotal"] = item.bytesTotal;
        d["arquivosTotal"] = item.arquivosTotal;
        lista.push_back(std::move(d));
    }
    return vjson::escrever(lista, vjson::Forma::bonita);
}

motor::Resposta<std::vector<ItemSalvo>, std::string> ler_itens(std::string_view texto) {
    std::vector<ItemSalvo> itens;
    if (auto erro = vjson::ler_texto(texto, [&itens](vjson::Fonte& fonte) {
            using vjson::ler;
            return ler(fonte, itens);
        })) {
        // Items read before the error are dropped with the local list.
        return *erro;
    }
    return itens;
}

}  // namespace velkora
