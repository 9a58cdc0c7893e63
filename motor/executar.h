// Running one copy request, or an explicit list of file pairs, to its end on
// the calling thread: the run prepares destination and origins, starts its
// copy workers and enumeration threads, waits for all of them and finishes
// the folders. A file's, a folder's or an origin's failure is an entry of the
// result; only a thread that cannot start or fails unexpectedly makes the run
// throw, after every thread it started has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "motor/contexto.h"
#include "motor/controle.h"
#include "motor/enumerar.h"
#include "motor/tipos.h"

namespace motor {

inline constexpr std::string_view MENSAGEM_CRIAR_DESTINO = "não foi possível criar o destino: ";
inline constexpr std::string_view MENSAGEM_DESTINO_E_ORIGEM = "o destino é a própria origem";
inline constexpr std::string_view MENSAGEM_DESTINO_NA_ORIGEM = "o destino está dentro da origem";

Resultado executar_pedido(const PedidoMotor& pedido, std::shared_ptr<Progresso> progresso,
                          std::shared_ptr<Controle> controle);

// Whether a list's files are new to the progress it is given, or already among
// the found ones (a conflict resolution run on its job's own progress).
enum class Encontrados : std::uint8_t { contar, ja_contados };

// Each pair's destination is a full file path; a folder of it that is missing
// is created, so a retry or a conflict copy still lands where it was meant to.
// Files already counted are not found again, nor is the enumeration of the
// progress they share declared finished.
Resultado executar_lista(const std::vector<ParCopia>& pares, const Opcoes& opcoes,
                         std::shared_ptr<Progresso> progresso, std::shared_ptr<Controle> controle,
                         Encontrados encontrados = Encontrados::contar);

// Deletes every temporary file the run still has in its set, ignoring failures;
// one that another copy has locked (its name was taken by then) stays.
void apagar_temporarios(ContextoCopia& contexto);

// After a move: removes the emptied folders of the source tree `pasta`,
// bottom-up. A folder goes only when it is empty and `destino`, its copy, is
// a folder; files are never deleted and links never entered, so a folder that
// keeps a failed, skipped or filtered file stays with all its parents.
void remover_pastas_vazias(const Caminho& pasta, const Caminho& destino);

// Consecutive batches in order, each closed at `tamanho` items (0 counts as 1)
// or LOTE_BYTES bytes (lote_cheio), the last one shorter.
std::vector<Lote> cortar_em_lotes(std::vector<ItemCopia> itens, std::uint64_t tamanho);

}  // namespace motor
