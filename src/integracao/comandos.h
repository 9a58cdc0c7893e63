// The page's desktop-integration commands. Each takes the application handle,
// the states it names and the command's JSON arguments; `comandos_integracao`
// gives them as the dispatcher's table holds them.
#pragma once

#include <vector>

#include "app/comando.h"
#include "integracao/estado.h"

namespace velkora {

// `menu`, `bandeja`, `iniciarWindows` (booleans) and `idioma` (text, may be
// missing or null): reply null, or the first failure's text.
Resposta aplicar_integracao(const App& app, EstadoIntegracao& estado,
                            const vjson::Valor& argumentos);

// {"selecao":[],"pasta":null,"area":[…]}: a file manager's selection and folder
// cannot be read here, so only the clipboard's copied files are told, through
// the clipboard the shell registers (none registered: an empty list).
Resposta estado_explorer(const App& app, const vjson::Valor& argumentos);

std::vector<Comando> comandos_integracao();

}  // namespace velkora
