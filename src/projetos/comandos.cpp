/*
 * Connects the page's project commands to the functions in `projetos`. A handler reads its
 * arguments, stops at the first one refused, calls the function of the matching name and turns its
 * result into an answer. comandos_projetos puts the handlers in a table, all marked synchronous,
 * and adapts the two that need more than the app and the arguments.
 */
#include "projetos/comandos.h"

#include "projetos/loja.h"
#include "projetos/operacoes.h"

namespace velkora {

namespace {

// Only the error's text reaches the page.
Recusa recusa(const projetos::ErroProjeto& erro) {
    return Recusa{erro.texto};
}

// For operations that yield a project: the page gets the project as the operation returned it.
Resposta projeto_ou_recusa(const projetos::Resultado<projetos::Projeto>& r) {
    if (!r) return recusa(r.erro());
    return projetos::documento_projeto(*r);
}

// For operations with nothing to give back: success is answered with null, so only a refusal
// carries text.
Resposta nulo_ou_recusa(const projetos::Resultado<void>& r) {
    if (!r) return recusa(r.erro());
    return nulo();
}

}  // namespace

Resposta listar_projetos(const App&, const vjson::Valor&) {
    auto lista = projetos::listar_projetos();
    if (!lista) return recusa(lista.erro());
    // Starting from an array makes an empty store answer an empty list, not null.
    auto d = vjson::Documento::array();
    for (const auto& p : *lista)
        d.push_back(projetos::documento_projeto(p));
    return d;
}

Resposta salvar_projeto(const App&, const vjson::Valor& argumentos) {
    projetos::Projeto projeto;
    if (auto r = ler_chave(argumentos, "salvar_projeto", "projeto", projeto)) return *r;
    // The answer is built from what the store returns, not from the argument, so the page should
    // take its fields from there.
    return projeto_ou_recusa(projetos::salvar_projeto(std::move(projeto)));
}

Resposta excluir_projeto(const App&, const vjson::Valor& argumentos) {
    std::string id;
    if (auto r = ler_chave(argumentos, "excluir_projeto", "id", id)) return *r;
    return nulo_ou_recusa(projetos::excluir_projeto(id));
}

Resposta duplicar_projeto(const App&, const vjson::Valor& argumentos) {
    std::string id;
    if (auto r = ler_chave(argumentos, "duplicar_projeto", "id", id)) return *r;
    return projeto_ou_recusa(projetos::duplicar_projeto(id));
}

Resposta registrar_execucao(const App&, const vjson::Valor& argumentos) {
    std::string id;
    // This is the record of a run; the Execucao in the table below is a different type, which says
    // how a command is run.
    projetos::Execucao execucao;
    // Arguments are read in order, so when both are missing the refusal is about "id".
    if (auto r = ler_chave(argumentos, "registrar_execucao", "id", id)) return *r;
    if (auto r = ler_chave(argumentos, "registrar_execucao", "execucao", execucao)) return *r;
    return nulo_ou_recusa(projetos::registrar_execucao(id, execucao));
}

Resposta exportar_projeto(const App&, const vjson::Valor& argumentos) {
    std::string id;
    std::string caminho;
    if (auto r = ler_chave(argumentos, "exportar_projeto", "id", id)) return *r;
    if (auto r = ler_chave(argumentos, "exportar_projeto", "caminho", caminho)) return *r;
    return nulo_ou_recusa(projetos::exportar_projeto(id, caminho));
}

Resposta importar_projeto(const App&, const vjson::Valor& argumentos) {
    std::string caminho;
    if (auto r = ler_chave(argumentos, "importar_projeto", "caminho", caminho)) return *r;
    return projeto_ou_recusa(projetos::importar_projeto(caminho));
}

Resposta criar_atalho(const App&, const vjson::Valor& argumentos,
                      const projetos::MarcarConfiavel& marcar) {
    std::string id;
    if (auto r = ler_chave(argumentos, "criar_atalho", "id", id)) return *r;
    // The qualified name selects the function that writes the launcher; this handler has the same
    // name in the outer namespace.
    auto caminho = projetos::criar_atalho(id, marcar);
    if (!caminho) return recusa(caminho.erro());
    return vjson::Documento(std::move(*caminho));
}

Resposta tomar_projeto_pendente(const App&, projetos::ProjetoPendente& pendente,
                                const vjson::Valor&) {
    auto id = pendente.tomar();
    // No waiting project is a normal outcome, answered with null and not with a refusal.
    if (!id) return nulo();
    return vjson::Documento(std::move(*id));
}

// `marcar` moves into the handler's capture, so it lives as long as the table entry does. The
// handler for the pending project takes its state as an extra parameter, which com_estados
// supplies.
std::vector<Comando> comandos_projetos(projetos::MarcarConfiavel marcar) {
    return {
        {"listar_projetos", Execucao::sincrona, listar_projetos},
        {"salvar_projeto", Execucao::sincrona, salvar_projeto},
        {"excluir_projeto", Execucao::sincrona, excluir_projeto},
        {"duplicar_projeto", Execucao::sincrona, duplicar_projeto},
        {"registrar_execucao", Execucao::sincrona, registrar_execucao},
        {"exportar_projeto", Execucao::sincrona, exportar_projeto},
        {"importar_projeto", Execucao::sincrona, importar_projeto},
        {"criar_atalho", Execucao::sincrona,
         [marcar = std::move(marcar)](const App& app, const vjson::Valor& argumentos) {
             return criar_atalho(app, argumentos, marcar);
         }},
        {"tomar_projeto_pendente", Execucao::sincrona,
         com_estados<projetos::ProjetoPendente>(tomar_projeto_pendente)},
    };
}

}  // namespace velkora
