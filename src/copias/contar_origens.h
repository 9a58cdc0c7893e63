// What each source the page picked is and holds (`contar_origens`): whether it
// exists, whether it is a folder, and the files, folders and bytes below it,
// counted on the blocking pool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/comando.h"

namespace velkora {

struct ResumoOrigem {
    std::string caminho;  // as received
    std::string nome;     // the last component, or the whole path without one
    bool ehPasta = false;
    bool existe = false;
    std::uint64_t arquivos = 0;
    std::uint64_t pastas = 0;
    std::uint64_t bytes = 0;
};

// One per path, in the order given, duplicates included.
std::vector<ResumoOrigem> resumir_origens(const std::vector<std::string>& caminhos);

vjson::Documento resumo_como_json(const ResumoOrigem& resumo);

// `caminhos`: the summaries; an empty array when the counting failed.
Resposta contar_origens(const App& app, const vjson::Valor& argumentos);

std::vector<Comando> comandos_contagem();

}  // namespace velkora
