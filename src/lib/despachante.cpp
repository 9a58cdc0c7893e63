#include "lib/despachante.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "json/escrita.h"

namespace velkora {

Despachante::Despachante(std::vector<Comando> tabela) : tabela_(std::move(tabela)) {
    std::sort(tabela_.begin(), tabela_.end(),
              [](const Comando& a, const Comando& b) { return a.nome < b.nome; });
    const auto repetido =
        std::adjacent_find(tabela_.begin(), tabela_.end(),
                           [](const Comando& a, const Comando& b) { return a.nome == b.nome; });
    if (repetido != tabela_.end()) {
        throw std::logic_error("command registered twice: " + std::string(repetido->nome));
    }
}

const Comando* Despachante::buscar(std::string_view nome) const {
    const auto it =
        std::lower_bound(tabela_.begin(), tabela_.end(), nome,
                         [](const Comando& c, std::string_view n) { return c.nome < n; });
    if (it == tabela_.end() || it->nome != nome) return nullptr;
    return &*it;
}

namespace {

// A command that throws, as a bad argument read by hand may make it, answers
// with the failure's text instead of ending the program.
Resposta executar_guardado(const FuncaoComando& executar, const App& app,
                           const vjson::Valor& argumentos) {
    try {
        return executar(app, argumentos);
    } catch (...) {
        return Recusa{texto_falha_tarefa(std::current_exception())};
    }
}

}  // namespace

bool Despachante::despachar(const App& app, std::string_view nome, vjson::Valor argumentos,
                            Responder responder) const {
    const Comando* comando = buscar(nome);
    if (comando == nullptr) return false;
    if (comando->execucao == Execucao::sincrona) {
        auto resposta = executar_guardado(comando->executar, app, argumentos);
        responder(std::move(resposta));
        return true;
    }
    auto resposta = std::make_shared<Responder>(std::move(responder));
    auto comecou = std::make_shared<std::atomic<bool>>(false);
    auto tarefa = app->pool().executar(
        [app, executar = comando->executar, argumentos = std::move(argumentos), resposta, comecou] {
            comecou->store(true);
            (*resposta)(executar_guardado(executar, app, argumentos));
        });
    // A task the pool could not start has already failed, without running:
    // its failure is the call's one answer. (A task that ran has set
    // `comecou` before its end made the future ready.)
    if (tarefa.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !comecou->load()) {
        try {
            tarefa.get();
        } catch (...) {
            (*resposta)(Recusa{texto_falha_tarefa(std::current_exception())});
        }
    }
    return true;
}

std::string comando_desconhecido(std::string_view nome) {
    return "command " + std::string(nome) + " not found";
}

std::string escrever_resposta(const Resposta& resposta) {
    vjson::Documento d = vjson::Documento::object();
    if (resposta) {
        d["ok"] = *resposta;
    } else {
        d["erro"] = resposta.erro().texto;
    }
    return vjson::escrever(d, vjson::Forma::compacta);
}

}  // namespace velkora
