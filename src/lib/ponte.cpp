/*
 * Takes one page call from its message to a single reply text. ler_chamada splits a message into
 * name and arguments; atender_chamada sends prefixed names through the permission check to the
 * services, and other names to the dispatcher. Both routes get a responder backed by the same
 * RespostaUnica, which settles late, repeated and missing replies.
 */
#include "lib/ponte.h"

#include <atomic>
#include <memory>

#include "lib/permissoes.h"

namespace velkora {

std::optional<Resposta> servico_app(const Contexto& contexto, std::string_view nome) {
    if (nome == "plugin:app|name") return vjson::Documento(contexto.pacote.nome);
    if (nome == "plugin:app|version") return vjson::Documento(contexto.pacote.versao);
    if (nome == "plugin:app|identifier") return vjson::Documento(contexto.identificador);
    if (nome == "plugin:app|shell_version") return vjson::Documento(contexto.pacote.versao);
    return std::nullopt;
}

namespace {

// One call's reply: the first goes out, later ones are dropped, and a call
// whose every holder went away without replying is answered `SEM_RESPOSTA`.
class RespostaUnica {
  public:
    explicit RespostaUnica(std::function<void(std::string)> entregar)
        : entregar_(std::move(entregar)) {}
    RespostaUnica(const RespostaUnica&) = delete;
    RespostaUnica& operator=(const RespostaUnica&) = delete;
    // Runs when the last copy of the responder is gone; after a reply has gone out it sends
    // nothing. An exception leaving a destructor would end the program, hence the catch.
    ~RespostaUnica() {
        try {
            responder(Recusa{SEM_RESPOSTA});
        } catch (...) {
            // The transport failed to take the reply; nothing more can be sent.
        }
    }

    void responder(const Resposta& resposta) {
        // The exchange lets one of several concurrent callers through. The flag is set before
        // delivery, so a delivery that throws is not tried again.
        if (!respondida_.exchange(true)) entregar_(escrever_resposta(resposta));
    }

  private:
    std::function<void(std::string)> entregar_;
    std::atomic<bool> respondida_{false};
};

}  // namespace

void atender_chamada(const App& app, const Despachante& despachante, Servicos& servicos,
                     const Chamador& chamador, std::string_view nome, vjson::Valor argumentos,
                     const std::function<void(std::string)>& responder) {
    // Every copy of the responder shares ownership of this object, so a command may keep one and
    // reply after this function has returned.
    const auto unica = std::make_shared<RespostaUnica>(responder);
    Responder responder_resposta = [unica](Resposta resposta) { unica->responder(resposta); };
    // Nothing a call does may end the program: what it throws is its answer.
    try {
        if (nome.starts_with(PREFIXO_SERVICO)) {
            if (auto recusa = verificar_permissao(nome, chamador.janela, chamador.conteudo_local)) {
                responder_resposta(Recusa{std::move(*recusa)});
                return;
            }
            servicos.chamar(nome, argumentos, responder_resposta);
            return;
        }
        if (!despachante.despachar(app, nome, std::move(argumentos), responder_resposta)) {
            responder_resposta(Recusa{comando_desconhecido(nome)});
        }
    } catch (...) {
        // Dropped if the call had already replied before it threw.
        unica->responder(Recusa{texto_falha_tarefa(std::current_exception())});
    }
}

motor::Resposta<Chamada, std::string> ler_chamada(std::string_view texto) {
    vjson::Documento documento;
    if (auto erro = vjson::ler_documento(texto, documento)) return *erro;
    const auto valor = vjson::como_argumento(documento);
    if (!valor.is_object() || !valor.contains("cmd") || !valor["cmd"].is_string()) {
        return std::string("chamada sem comando");
    }
    Chamada chamada{valor["cmd"].get<std::string>(), vjson::Valor::object()};
    // Without "args" the arguments stay an empty object; when present they are passed on whatever
    // their JSON type.
    if (valor.contains("args")) chamada.argumentos = valor["args"];
    return chamada;
}

}  // namespace velkora
