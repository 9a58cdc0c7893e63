/*
 * Adapts named commands with JSON arguments to operations on copy jobs, and lists the handlers in
 * one table. Most handlers that act on an existing job go through com_copia, which reads the id
 * and looks the job up, so that each supplies only its own action. Bad arguments and unknown jobs
 * come back as a Recusa, and actions with nothing to report answer with nulo().
 */
#include "copias/comandos.h"

#include "copias/conflitos.h"
#include "copias/job.h"
#include "copias/relatorio.h"
#include "copias/tentativa.h"
#include "pedido/pedido.h"

namespace velkora {

namespace {

// Finds the job named by the argument `id` and hands it to `acao`.
template <class F>
Resposta com_copia(Copias& copias, const vjson::Valor& argumentos, std::string_view comando,
                   F acao) {
    std::uint64_t id = 0;
    // `acao` runs only when the id could be read and the job was found, so the lambdas below need
    // no check for a missing job.
    if (auto recusa = ler_chave(argumentos, comando, "id", id)) return *recusa;
    auto copia = buscar_copia(copias, id);
    if (!copia) return Recusa{copia.erro()};
    return acao(**copia);
}

}  // namespace

Resposta iniciar_copia(const App& app, Copias& copias, const vjson::Valor& argumentos) {
    PedidoCopia pedido;
    if (auto recusa = ler_pedido_argumento(argumentos, "iniciar_copia", pedido)) return *recusa;
    // The id is taken only after the request has been read, so a malformed request does not use
    // one up. The reply carries this id, which the other commands expect as their `id` argument.
    const auto id = copias.novo_id();
    if (auto erro = iniciar_job(app, id, pedido, true)) return Recusa{*erro};
    return vjson::Documento(id);
}

Resposta pausar_copia(const App&, Copias& copias, const vjson::Valor& argumentos) {
    return com_copia(copias, argumentos, "pausar_copia", [](Copia& copia) {
        copia.controle->pausar();
        return nulo();
    });
}

Resposta retomar_copia(const App&, Copias& copias, const vjson::Valor& argumentos) {
    return com_copia(copias, argumentos, "retomar_copia", [](Copia& copia) {
        copia.controle->retomar();
        return nulo();
    });
}

Resposta cancelar_copia(const App&, Copias& copias, const vjson::Valor& argumentos) {
    return com_copia(copias, argumentos, "cancelar_copia", [](Copia& copia) {
        copia.controle->cancelar();
        return nulo();
    });
}

Resposta conflitos_pendentes(const App&, Copias& copias, const vjson::Valor& argumentos) {
    return com_copia(copias, argumentos, "conflitos_pendentes", [](Copia& copia) -> Resposta {
        auto lista = vjson::Documento::array();
        // Held while the list is turned into JSON, so the reply is a consistent snapshot;
        // conflicts may change as soon as it is released.
        std::lock_guard trava(copia.progresso->mutex_conflitos);
        for (const auto& conflito : copia.progresso->conflitos_pendentes)
            lista.push_back(conflito_como_json(conflito));
        return lista;
    });
}

Resposta descartar_copia(const App&, Copias& copias, const vjson::Valor& argumentos) {
    // Does not go through com_copia: an id that names no job is not refused here, and the reply is
    // the same either way.
    std::uint64_t id = 0;
    if (auto recusa = ler_chave(argumentos, "descartar_copia", "id", id)) return *recusa;
    descartar(copias, id);
    return nulo();
}

Resposta copias_rodando(const App&, Copias& copias, const vjson::Valor&) {
    return vjson::Documento(contar_copias_rodando(copias));
}

std::vector<Comando> comandos_copias() {
    // Each name here is repeated in its handler as the command passed to the argument readers, so
    // renaming a command means changing both. The last two entries are the ones marked to run
    // asynchronously.
    return {
        {"iniciar_copia", Execucao::sincrona, com_estados<Copias>(iniciar_copia)},
        {"pausar_copia", Execucao::sincrona, com_estados<Copias>(pausar_copia)},
        {"retomar_copia", Execucao::sincrona, com_estados<Copias>(retomar_copia)},
        {"cancelar_copia", Execucao::sincrona, com_estados<Copias>(cancelar_copia)},
        {"conflitos_pendentes", Execucao::sincrona, com_estados<Copias>(conflitos_pendentes)},
        {"descartar_copia", Execucao::sincrona, com_estados<Copias>(descartar_copia)},
        {"copias_rodando", Execucao::sincrona, com_estados<Copias>(copias_rodando)},
        {"resolver_conflitos", Execucao::assincrona, com_estados<Copias>(resolver_conflitos)},
        {"tentar_de_novo", Execucao::assincrona, com_estados<Copias>(tentar_de_novo)},
    };
}

}  // namespace velkora
