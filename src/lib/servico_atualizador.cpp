/*
 * Answers the page's updater calls by running them on the app's pool and turning the updater's
 * results into JSON replies or refusals. `atender_atualizador` strips the prefix and finds the
 * registered service, whose `chamar` picks the task and makes sure one answer goes out. A download
 * also emits progress events while it runs. An install leaves the new program's path in
 * `Reinicio`, replies, and then quits through `sair`; that order matters.
 */
#include "lib/servico_atualizador.h"

#include "atualizador/instalacao.h"
#include "caminho_exe.h"
#include "json/leitura.h"
#include "pasta_dados.h"

namespace velkora {

namespace {

constexpr std::string_view PREFIXO_ATUALIZADOR = "plugin:updater|";
constexpr int ULTIMA_PAGINA_NOTAS = 3;

vjson::Documento progresso(const char* evento) {
    vjson::Documento d = vjson::Documento::object();
    d["event"] = evento;
    return d;
}

}  // namespace

// Written from a pool task, hence the lock; a later request replaces an earlier one.
void Reinicio::pedir(std::string programa) {
    std::lock_guard trava(mutex_);
    programa_ = std::move(programa);
}

// Returns a copy made under the lock, so the caller holds nothing that a later `pedir` could
// change.
std::optional<std::string> Reinicio::pedido() const {
    std::lock_guard trava(mutex_);
    return programa_;
}

ServicoAtualizador::ServicoAtualizador(atualizador::Configuracao configuracao, Raiz raiz,
                                       PrazosSaida prazos)
    : atualizador_(std::move(configuracao)), raiz_(std::move(raiz)), prazos_(prazos) {}

bool ServicoAtualizador::chamar(const App& app, std::string_view comando,
                                const vjson::Valor& argumentos, Responder responder) {
    // The tasks share one signature because an install needs the responder itself, to answer
    // before it ends. They capture `this` bare, so the service must outlive every task it has put
    // on the pool.
    std::function<Resposta(const Responder&)> tarefa;
    if (comando == "check") {
        tarefa = [this, argumentos](const Responder&) { return verificar(argumentos); };
    } else if (comando == "download") {
        tarefa = [this, app](const Responder&) { return baixar(app); };
    } else if (comando == "install") {
        tarefa = [this, app](const Responder& r) { return instalar(app, r); };
    } else if (comando == "release_notes") {
        tarefa = [this, argumentos](const Responder&) { return notas(argumentos); };
    } else {
        return false;
    }
    // Comes after the name was matched: an unknown name still returns false when the updater is
    // unavailable, and a known one is refused at once, without a pool task.
    if (auto motivo = atualizador::motivo_indisponivel(atualizador_.configuracao())) {
        responder(Recusa{*motivo});
        return true;
    }
    // An install answers for itself before the program leaves: one answer only.
    auto pendente = std::make_shared<Responder>(std::move(responder));
    // The copies of this function share one holder, which the first call empties before answering;
    // later calls find it empty and do nothing. There is no lock: the calls come one after another
    // from the same task.
    Responder uma_vez = [pendente](Resposta resposta) {
        if (!*pendente) return;
        Responder r = std::move(*pendente);
        *pendente = nullptr;
        r(std::move(resposta));
    };
    app->pool().executar([tarefa = std::move(tarefa), uma_vez] {
        try {
            // For an install that has already replied, the value returned here is dropped.
            uma_vez(tarefa(uma_vez));
        } catch (const std::exception& e) {
            uma_vez(Recusa{e.what()});
        }
    });
    return true;
}

Resposta ServicoAtualizador::verificar(const vjson::Valor& argumentos) {
    std::vector<std::pair<std::string, std::string>> cabecalhos;
    if (argumentos.is_object() && argumentos.contains("headers") &&
        argumentos["headers"].is_object()) {
        for (const auto& [nome, valor] : argumentos["headers"].items()) {
            // Headers whose value is not a string are skipped, not refused.
            if (valor.is_string()) cabecalhos.emplace_back(nome, valor.get<std::string>());
        }
    }
    auto achada = atualizador_.verificar(cabecalhos);
    if (!achada) return Recusa{achada.erro()};
    // Two levels: a failed check is a refusal, while a check that succeeded but holds nothing
    // replies null.
    if (!*achada) return nulo();
    vjson::Documento d = vjson::Documento::object();
    d["version"] = (*achada)->versao;
    d["body"] = (*achada)->corpo ? vjson::Documento(*(*achada)->corpo) : vjson::Documento();
    return d;
}

Resposta ServicoAtualizador::baixar(const App& app) {
    atualizador::Progresso p;
    // The callbacks hold `app` by reference, so they must not be kept beyond this call.
    p.inicio = [&app](std::optional<std::uint64_t> total) {
        auto d = progresso("Started");
        // An unknown total is sent as null, so the member is always present.
        d["contentLength"] = total ? vjson::Documento(*total) : vjson::Documento();
        app->emitir(EVENTO_PROGRESSO_ATUALIZACAO, d.dump());
    };
    p.bloco = [&app](std::uint64_t bloco) {
        auto d = progresso("Progress");
        d["chunkLength"] = bloco;
        app->emitir(EVENTO_PROGRESSO_ATUALIZACAO, d.dump());
    };
    p.fim = [&app] { app->emitir(EVENTO_PROGRESSO_ATUALIZACAO, progresso("Finished").dump()); };
    if (auto r = atualizador_.baixar(p); !r) return Recusa{r.erro()};
    return nulo();
}

Resposta ServicoAtualizador::instalar(const App& app, const Responder& responder) {
    const auto copias = app->estado<Copias>();
    if (!copias) return Recusa{"estado não registrado"};
    // Checked before the root is looked up or anything is installed, so a refusal here leaves the
    // installation untouched.
    if (contar_copias_rodando(*copias) > 0) {
        return Recusa{"há cópias em andamento: instale a atualização quando terminarem"};
    }
    auto raiz = raiz_();
    if (!raiz) return Recusa{raiz.erro()};
    auto programa = atualizador_.instalar(raiz->caminho);
    if (!programa) return Recusa{programa.erro()};
    // Stored before `sair` asks for the exit, since the path is read once the program is ending.
    if (const auto reinicio = app->estado<Reinicio>()) reinicio->pedir(programa->caminho);
    // Replies before quitting: `sair` may wait for jobs as long as `prazos_` allows and then asks
    // for the exit, when a reply could come too late. Whatever is returned after this line no
    // longer reaches the page.
    responder(nulo());
    if (auto saida = sair(app, *copias, prazos_); !saida) return saida;
    return nulo();
}

Resposta ServicoAtualizador::notas(const vjson::Valor& argumentos) {
    // Arguments that are not an object and a missing "page" both end up at end(). Pages 0 to 3
    // pass; 4, -1 and "1" are refused. The comparison is made in 64 bits, before the cast to int,
    // so a huge number cannot wrap into the range.
    const auto it = argumentos.is_object() ? argumentos.find("page") : argumentos.end();
    if (it == argumentos.end() || !it->is_number_unsigned() ||
        it->get<std::uint64_t>() > ULTIMA_PAGINA_NOTAS) {
        return Recusa{"página de notas inválida"};
    }
    auto corpo = atualizador_.notas(static_cast<int>(it->get<std::uint64_t>()));
    if (!corpo) return Recusa{corpo.erro()};
    if (!*corpo) return nulo();
    vjson::Documento d;
    // The notes arrive as text and are parsed here, so the page gets a JSON value and malformed
    // text becomes a refusal.
    if (auto erro = vjson::ler_documento(**corpo, d)) return Recusa{"notas inválidas: " + *erro};
    return d;
}

atualizador::Configuracao configuracao_atualizador(const Contexto& contexto) {
    atualizador::Configuracao c;
    // Only the first endpoint is used; an empty list leaves the field at its default.
    if (!contexto.atualizador.endpoints.empty()) c.endpoint = contexto.atualizador.endpoints[0];
    c.chave_publica = contexto.atualizador.pubkey;
    c.versao_atual = contexto.pacote.versao;
    const PastaDados downloads = pasta_dados("atualizacao");
    // When the folder could not be had, the path asked for is kept, which is empty if no base
    // folder was known.
    c.pasta_downloads = downloads.caminho.value_or(downloads.pedida);
    return c;
}

motor::Resposta<ServicoAtualizador::RaizInstalacao, std::string> raiz_do_programa_atual() {
    std::string programa;
    if (auto erro = caminho_exe(programa)) return *erro;
    // The struct around the path tells success from failure: a bare string returned from this
    // function is the error.
    if (auto r = raiz_instalacao(programa)) return ServicoAtualizador::RaizInstalacao{*r};
    return "este Velkora Copy (" + programa +
           ") não está numa pasta de instalação que possa atualizar: " +
           "<pasta>/versoes/<versão>/velkora-copy, com o link <pasta>/atual";
}

std::shared_ptr<ServicoAtualizador> servico_atualizador(const Contexto& contexto) {
    // The function itself is passed, not its result, so the root is looked up at each install and
    // a failure there does not stop the service from being created.
    return std::make_shared<ServicoAtualizador>(configuracao_atualizador(contexto),
                                                raiz_do_programa_atual);
}

bool atender_atualizador(const App& app, std::string_view nome, const vjson::Valor& argumentos,
                         Responder responder) {
    if (!nome.starts_with(PREFIXO_ATUALIZADOR)) return false;
    const auto servico = app->estado<ServicoAtualizador>();
    if (!servico) return false;
    return servico->chamar(app, nome.substr(PREFIXO_ATUALIZADOR.size()), argumentos,
                           std::move(responder));
}

}  // namespace velkora
