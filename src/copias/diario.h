// The journal of a copy started directly by the page: a file in the data
// folder's `tarefas` that exists while the copy runs, so that a copy the
// process did not see to its end can be offered again at the next start.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "json/leitura.h"
#include "pedido/pedido.h"

namespace velkora {

struct Diario {
    std::string id;  // "c" and the milliseconds at which the job wrote it
    PedidoCopia pedido;
    std::int64_t inicio = 0;  // FILETIME of the copy's first start
    std::int64_t inicioMs = 0;
};

// Keys `id`, `pedido` (all 25 keys), `inicio`, `inicioMs`, in that order.
vjson::Documento diario_como_json(const Diario& diario);

// The journal folder, created if missing; none when there is no data folder.
std::optional<std::string> pasta_tarefas();

// Journals of copies running in this process: never offered as interrupted.
class ConjuntoDiarios {
  public:
    // False when the path is in the set already.
    bool adicionar(const std::string& caminho);
    void remover(const std::string& caminho);
    bool contem(const std::string& caminho) const;

  private:
    mutable std::mutex mutex_;
    std::set<std::string> caminhos_;
};

extern ConjuntoDiarios DIARIOS_ATIVOS;

// Writes the journal of a job starting now and gives its path, already in
// DIARIOS_ATIVOS. The copy's first start is the request's `retomarDesde` when
// it is set (a resumed copy), otherwise now. Names never repeat within the
// process, and an existing file is never replaced. None when the journal could
// not be written: the job then runs without one.
std::optional<std::string> gravar_diario(const PedidoCopia& pedido);

// The job's normal end: the path leaves DIARIOS_ATIVOS, then the file goes.
void apagar_diario(const std::string& caminho);

}  // namespace velkora
