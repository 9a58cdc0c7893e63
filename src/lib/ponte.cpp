#include "lib/ponte.h"

#include "lib/permissoes.h"

namespace velkora {

std::optional<Resposta> servico_app(const Contexto& contexto, std::string_view nome) {
    if (nome == "plugin:app|name") return vjson::Documento(contexto.pacote.nome);
    if (nome == "plugin:app|version") return vjson::Documento(contexto.pacote.versao);
    if (nome == "plugin:app|identifier") return vjson::Documento(contexto.identificador);
    if (nome == "plugin:app|shell_version") return vjson::Documento(contexto.pacote.versao);
    return std::nullopt;
}

void atender_chamada(const App& app, const Despachante& despachante, Servicos& servicos,
                     const Chamador& chamador, std::string_view nome, vjson::Valor argumentos,
                     const std::function<void(std::string)>& responder) {
    auto responder_resposta = [responder](Resposta resposta) {
        responder(escrever_resposta(resposta));
    };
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
}

motor::Resposta<Chamada, std::string> ler_chamada(std::string_view texto) {
    vjson::Documento documento;
    if (auto erro = vjson::ler_documento(texto, documento)) return *erro;
    const auto valor = vjson::como_argumento(documento);
    if (!valor.is_object() || !valor.contains("cmd") || !valor["cmd"].is_string()) {
        return std::string("chamada sem comando");
    }
    Chamada chamada{valor["cmd"].get<std::string>(), vjson::Valor::object()};
    if (valor.contains("args")) chamada.argumentos = valor["args"];
    return chamada;
}

}  // namespace velkora
