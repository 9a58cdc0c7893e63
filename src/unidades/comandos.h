// The page's commands of the drives screen: the drive list, a drive's speed
// test and the stored speeds. `comandos_unidades` gives them as the
// dispatcher's table holds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/comando.h"
#include "copias/copias.h"
#include "velocidades/testes.h"

namespace velkora {

inline constexpr const char* UNIDADE_OCUPADA =
    "a unidade está sendo usada por uma cópia; teste quando ela terminar";

// The refusal of a folder that is not the root of a drive in the current list.
inline std::string texto_unidade_ausente(std::string_view raiz) {
    return "a unidade " + std::string(raiz) + " não está conectada";
}

// The drives, scanned afresh; never rejected (a scan that fails is []).
Resposta listar_unidades(const App& app, const vjson::Valor& argumentos);

// {`raiz`, `serie`}: measures the drive and keeps the result under `serie`;
// replies the `VelocidadeDto`. Refused while a running copy uses the drive
// and while another test runs, and for a folder that is not the root of a drive
// in the current list; a refused test stores nothing.
Resposta testar_unidade(const App& app, Copias& copias, Testes& testes,
                        const vjson::Valor& argumentos);

// The stored speeds, serial to result; never rejected.
Resposta velocidades_salvas(const App& app, const vjson::Valor& argumentos);

std::vector<Comando> comandos_unidades();

}  // namespace velkora
