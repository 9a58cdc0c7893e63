// The copy queue (`Fila`, a shared state): requests waiting for their turn,
// started one per drive by the scheduler and kept across restarts in
// fila.json.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pedido/pedido.h"

namespace velkora {

enum class EstadoTarefa : std::uint8_t {
    naFila = 0,
    copiando = 1,
    concluida = 2,
    cancelada = 3,
    erro = 4,
};

std::string_view nome_estado(EstadoTarefa estado);

struct TarefaFila {
    PedidoCopia pedido;
    std::optional<std::int64_t> inicio;  // FILETIME of the first start
    std::string nome;
    std::vector<std::string> raizes;  // the drives, fixed when the task entered
    std::optional<std::string> mensagem;
    std::uint64_t id = 0;  // the job that runs the task has the same id
    std::uint64_t bytesTotal = 0;
    std::uint64_t arquivosTotal = 0;
    std::uint64_t arquivosCopiados = 0;
    std::uint64_t erros = 0;
    std::uint64_t conflitos = 0;
    bool pausada = false;
    EstadoTarefa estado = EstadoTarefa::naFila;
};

struct Fila {
    // Guards the tasks and every field of every task. Taken before the lock of
    // `Copias`, never while holding it.
    std::mutex mutex;
    std::vector<TarefaFila> tarefas;  // in queue order

    // One scheduling pass at a time, its job starts included: a second pass
    // then sees the drives of the first one's jobs as busy.
    std::mutex mutex_passe;
    // One save at a time, from the snapshot to the end of the write, so the
    // file ends up holding the latest snapshot.
    std::mutex mutex_gravacao;
};

}  // namespace velkora
