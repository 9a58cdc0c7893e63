// The copy request as the page sends it, the journals and the queue file keep
// it, and the jobs start from it. Absent options stay absent here: what they
// stand for is decided when a job starts, so a stored request reads back equal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/comando.h"
#include "json/leitura.h"

namespace velkora {

// Fields in the order of the stored form and of the array form.
struct PedidoCopia {
    std::optional<std::int64_t> retomarDesde;  // FILETIME of the copy's first start
    std::optional<std::string> nome;
    std::optional<std::uint64_t> bytesTotal;
    std::optional<std::uint64_t> arquivosTotal;
    std::vector<std::string> origens;
    std::string destino;
    std::string modo;
    std::string seJaExistir;
    bool verificar = false;
    bool manterDatas = false;
    bool ignorarOcultos = false;
    bool discreto = false;
    std::vector<std::string> ignorarPadroes;
    std::optional<std::string> algoritmo;
    std::optional<bool> relerDoDisco;
    std::optional<bool> repetirDivergencia;
    std::optional<std::uint64_t> tamanhoMaximo;
    std::optional<bool> copiarPastasVazias;
    std::optional<bool> seguirLinks;
    std::optional<bool> ignorarSistema;
    std::optional<std::uint64_t> bloco;
    std::optional<std::uint64_t> paralelos;
    std::optional<bool> semCache;
    std::optional<std::uint64_t> limiteVelocidade;
    std::optional<bool> copiarPermissoes;

    friend bool operator==(const PedidoCopia&, const PedidoCopia&) = default;
};

// Reads the request at the source's place, as an object or as an array of up to
// 25 elements. The enclosing records (journal, queue file) read their member
// `pedido` with it.
vjson::Falha ler_pedido_json(vjson::Fonte& fonte, PedidoCopia& pedido);

// The same, found by the JSON module's helpers for a member of type PedidoCopia.
inline vjson::Falha ler(vjson::Fonte& fonte, PedidoCopia& pedido) {
    return ler_pedido_json(fonte, pedido);
}

// The argument `pedido` of `comando`.
std::optional<Recusa> ler_pedido_argumento(const vjson::Valor& argumentos, std::string_view comando,
                                           PedidoCopia& pedido);

// The request as a JSON object: all 25 keys in order, null for what is absent.
vjson::Documento pedido_como_json(const PedidoCopia& pedido);

// Adds the member "pedido" to the document being written.
void escrever_pedido(vjson::Documento& documento, const PedidoCopia& pedido);

}  // namespace velkora
