// One call of the page, whichever transport carried it: a shell service
// ("plugin:<group>|<command>") when the permission table allows it, else one of
// the program's commands; answered exactly once with the bridge's reply text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/contexto.h"
#include "lib/despachante.h"

namespace velkora {

// The shell's own services as one transport offers them.
class Servicos {
  public:
    virtual ~Servicos() = default;
    // Called only for a name the permission table allows.
    virtual void chamar(std::string_view nome, const vjson::Valor& argumentos,
                        Responder responder) = 0;
};

// The services every transport answers alike: the program's name, version and
// identifier. Nothing for any other name.
std::optional<Resposta> servico_app(const Contexto& contexto, std::string_view nome);

struct Chamador {
    std::string_view janela;  // the calling window's label
    bool conteudo_local;      // the program's own page
};

// The answer to a call that ended without replying.
inline constexpr const char* SEM_RESPOSTA = "o comando terminou sem resposta";

// `responder` gets the reply text, {"ok":…} or {"erro":…}, exactly once: what
// the call throws becomes its error reply.
void atender_chamada(const App& app, const Despachante& despachante, Servicos& servicos,
                     const Chamador& chamador, std::string_view nome, vjson::Valor argumentos,
                     const std::function<void(std::string)>& responder);

// A call as the window's message handler receives it: {"cmd":…,"args":{…}}.
struct Chamada {
    std::string nome;
    vjson::Valor argumentos;
};
motor::Resposta<Chamada, std::string> ler_chamada(std::string_view texto);

}  // namespace velkora
