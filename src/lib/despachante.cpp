#include "lib/despachante.h"

#include <algorithm>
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

bool Despachante::despachar(const App& app, std::string_view nome, vjson::Valor argumentos,
                            Responder responder) const {
    const Comando* comando = buscar(nome);
    if (comando == nullptr) return false;
    if (comando->execucao == Execucao::sincrona) {
        responder(comando->executar(app, argumentos));
        return true;
    }
    app->pool().executar([app, executar = comando->executar, argumentos = std::move(argumentos),
                          responder = std::move(responder)] {
        Resposta resposta = Recusa{};
        try {
            resposta = executar(app, argumentos);
        } catch (...) {
            resposta = Recusa{texto_falha_tarefa(std::current_exception())};
        }
        responder(std::move(resposta));
    });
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
