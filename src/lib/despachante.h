// The page's commands by name: one table built from each module's commands,
// matched exactly; synchronous commands answer before `despachar` returns,
// asynchronous ones run on the application's pool and answer when they end.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/comando.h"

namespace velkora {

// Receives a call's one answer. The shell's delivers it on its event-loop
// thread, from whichever thread the command ended on.
using Responder = std::function<void(Resposta)>;

class Despachante {
  public:
    explicit Despachante(std::vector<Comando> tabela);

    // False, answering nothing, when `nome` names none of the commands.
    bool despachar(const App& app, std::string_view nome, vjson::Valor argumentos,
                   Responder responder) const;

    const Comando* buscar(std::string_view nome) const;
    std::span<const Comando> comandos() const { return tabela_; }

  private:
    std::vector<Comando> tabela_;  // in byte order of the names
};

// Every command the program carries.
std::vector<Comando> tabela_comandos();

// The shell's answer to a name it does not know.
std::string comando_desconhecido(std::string_view nome);

// The bridge's form of an answer: {"ok":<value>} or {"erro":"<text>"}, compact.
std::string escrever_resposta(const Resposta& resposta);

}  // namespace velkora
