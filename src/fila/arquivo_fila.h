// The queue file's content: the waiting and copying tasks as a pretty JSON
// array of {nome, pedido, bytesTotal, arquivosTotal}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/leitura.h"
#include "motor/win/win.h"
#include "pedido/pedido.h"

namespace velkora {

struct ItemSalvo {
    std::string nome;
    PedidoCopia pedido;  // `retomarDesde` holds the task's first start once it started
    std::uint64_t bytesTotal = 0;
    std::uint64_t arquivosTotal = 0;
};

// An object with the four keys, each required, or an array of the four values.
vjson::Falha ler(vjson::Fonte& fonte, ItemSalvo& item);

// Two spaces per level, "[]" for an empty queue, no final line break.
std::string escrever_itens(const std::vector<ItemSalvo>& itens);

// The whole text, or the reader's error: one bad item rejects the file.
motor::Resposta<std::vector<ItemSalvo>, std::string> ler_itens(std::string_view texto);

}  // namespace velkora
