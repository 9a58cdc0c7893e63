// A call of the page carried to exactly one answer, whichever transport took
// it: a second answer is dropped, and an exception that escapes the call —
// which would otherwise cross the transport's C callback and end the process —
// becomes its rejection, unless it was answered already.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/ponte.h"

namespace velkora {

void atender_uma_vez(const App& app, const Despachante& despachante, Servicos& servicos,
                     const Chamador& chamador, std::string_view nome, vjson::Valor argumentos,
                     std::function<void(std::string)> responder);

}  // namespace velkora
