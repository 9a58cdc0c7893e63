/*
 * Lists the journals that interrupted copies left in the tasks folder, and resumes or discards one
 * by its id. An id turns into a path only through `caminho_diario`, and journals held in
 * `DIARIOS_ATIVOS` are kept out of the listing and refused by both other commands. Listing passes
 * over a journal it cannot read, while resuming reports the failure.
 */
#include "tarefas/interrompidas.h"

#include <algorithm>
#include <array>

#include "arquivo_texto.h"
#include "copias/job.h"
#include "escrita_atomica.h"
#include "limpeza_temporarios.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"

namespace velkora {

namespace {

// Keeps a file name made from an id inside the tasks folder: "a1B2" passes, while "", "../x" and
// "a.b" fail. The explicit ASCII ranges do not depend on the locale.
bool alfanumerico(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

motor::Resposta<Diario, Recusa> ler_diario_em(const std::string& caminho) {
    std::string texto;
    if (auto erro = ler_arquivo_utf8(caminho, texto)) return Recusa{*erro};
    return ler_diario(texto);
}

// What reads as a journal, in the folder's order, leaving out the journals of
// copies running here and the half-written files of the atomic writer.
std::vector<Diario> diarios_em(const std::string& pasta) {
    std::vector<Diario> diarios;
    auto listagem = motor::ListagemPasta::abrir(pasta);
    // A folder that cannot be opened counts as holding no journals.
    if (!listagem) return diarios;
    while (auto entrada = listagem->proxima()) {
        if (eh_temporario_atomico(entrada->nome)) continue;
        const auto caminho = motor::juntar(pasta, entrada->nome);
        // Compared by full path, so this must be joined the same way as in `caminho_diario`, or a
        // running copy would be offered as interrupted.
        if (DIARIOS_ATIVOS.contem(caminho)) continue;
        // One damaged journal is skipped without hiding the others.
        if (auto diario = ler_diario_em(caminho)) diarios.push_back(std::move(*diario));
    }
    return diarios;
}

// The journal named by the argument `id` of `comando`, unless a copy of this
// process owns it: a second job on its destination, or its journal gone,
// would spoil that copy.
motor::Resposta<std::string, Recusa> diario_do_argumento(const vjson::Valor& argumentos,
                                                         std::string_view comando) {
    std::string id;
    if (auto recusa = ler_chave(argumentos, comando, "id", id)) return *recusa;
    auto caminho = caminho_diario(id);
    // An invalid id or an unavailable folder skips this test and is returned below as the refusal
    // it already is.
    if (caminho && DIARIOS_ATIVOS.contem(*caminho)) return Recusa{TAREFA_RODANDO};
    return caminho;
}

}  // namespace

motor::Resposta<std::string, Recusa> caminho_diario(std::string_view id) {
    if (!alfanumerico(id)) return Recusa{ID_INVALIDO};
    const auto pasta = pasta_tarefas();
    if (!pasta) return Recusa{TAREFAS_INDISPONIVEIS};
    return motor::juntar(*pasta, std::string(id) + ".json");
}

// Reads into a local and moves it out only on success, so a failed read leaves `diario` as it was.
vjson::Falha ler(vjson::Fonte& fonte, Diario& diario) {
    Diario lido;
    const std::array campos = {
        vjson::obrigatorio("id", lido.id),
        vjson::obrigatorio("pedido", lido.pedido),
        vjson::obrigatorio("inicio", lido.inicio),
        vjson::obrigatorio("inicioMs", lido.inicioMs),
    };
    if (auto erro = fonte.ler_estrutura("Diario", campos)) return erro;
    diario = std::move(lido);
    return {};
}

motor::Resposta<Diario, Recusa> ler_diario(std::string_view texto) {
    Diario diario;
    if (auto erro =
            vjson::ler_texto(texto, [&diario](vjson::Fonte& f) { return ler(f, diario); })) {
        return Recusa{*erro};
    }
    return diario;
}

Resposta tarefas_interrompidas(const App&, const vjson::Valor&) {
    const auto pasta = pasta_tarefas();
    // Without a tasks folder the answer is an empty list, not an error.
    auto diarios = pasta ? diarios_em(*pasta) : std::vector<Diario>{};
    // Oldest first; copies started in the same millisecond keep the folder's order.
    std::stable_sort(diarios.begin(), diarios.end(),
                     [](const Diario& a, const Diario& b) { return a.inicioMs < b.inicioMs; });
    auto lista = vjson::Documento::array();
    for (const auto& diario : diarios)
        lista.push_back(diario_como_json(diario));
    return lista;
}

// Starts the interrupted copy again from its journal and answers with the id of the new job, which
// is not the id passed in. An unreadable journal is refused and stays on disk.
Resposta retomar_tarefa(const App& app, Copias& copias, const vjson::Valor& argumentos) {
    const auto caminho = diario_do_argumento(argumentos, "retomar_tarefa");
    if (!caminho) return caminho.erro();
    auto diario = ler_diario_em(*caminho);
    if (!diario) return diario.erro();
    // The engine then skips what the interrupted copy finished and replaces
    // what it was writing.
    diario->pedido.retomarDesde = diario->inicio;
    // Not moved from, unlike in `descartar_tarefa`, because `iniciar_job` still needs the request.
    iniciar_limpeza(diario->pedido);
    const auto id = copias.novo_id();
    if (auto erro = iniciar_job(app, id, diario->pedido, true)) return Recusa{*erro};
    // Only now: a copy that could not start stays offered for resuming.
    (void)motor::apagar(*caminho);
    return vjson::Documento(id);
}

Resposta descartar_tarefa(const App&, const vjson::Valor& argumentos) {
    const auto caminho = diario_do_argumento(argumentos, "descartar_tarefa");
    if (!caminho) return caminho.erro();
    // The request inside is needed only for the cleanup, so a journal that cannot be read skips
    // that step and can still be deleted.
    if (auto diario = ler_diario_em(*caminho)) iniciar_limpeza(std::move(diario->pedido));
    // A failed deletion is reported, since the journal would go on being listed.
    if (auto apagado = motor::apagar(*caminho); !apagado) {
        return Recusa{motor::texto_erro_windows(apagado.erro())};
    }
    return nulo();
}

// Synchronous commands run on the event loop, so the work done directly in these functions holds
// up the window. `com_estados` supplies the `Copias` that `retomar_tarefa` takes beyond the usual
// arguments.
std::vector<Comando> comandos_tarefas() {
    return {
        {"tarefas_interrompidas", Execucao::sincrona, tarefas_interrompidas},
        {"retomar_tarefa", Execucao::sincrona, com_estados<Copias>(retomar_tarefa)},
        {"descartar_tarefa", Execucao::sincrona, descartar_tarefa},
    };
}

}  // namespace velkora
