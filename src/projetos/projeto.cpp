/*
 * Translates project records between their C++ form and JSON. Both sources, a file's text and an
 * already parsed argument, run the same ler overloads, so the same keys are required of each.
 * Writing goes the other way through documento_projeto, and the two written forms differ only in
 * the layout asked for.
 */
#include "projetos/projeto.h"

#include "json/escrita.h"

namespace velkora::projetos {

// All six keys are required. They are read into lida, and execucao is assigned only after the
// whole structure has been read, so a failure leaves the caller's value as it was.
vjson::Falha ler(vjson::Fonte& fonte, Execucao& execucao) {
    using vjson::obrigatorio;
    Execucao lida;
    const vjson::Campo campos[] = {
        obrigatorio("quandoMs", lida.quandoMs), obrigatorio("bytes", lida.bytes),
        obrigatorio("arquivos", lida.arquivos), obrigatorio("duracaoMs", lida.duracaoMs),
        obrigatorio("erros", lida.erros),       obrigatorio("cancelada", lida.cancelada),
    };
    if (auto e = fonte.ler_estrutura("Execucao", campos)) return e;
    execucao = lida;
    return {};
}

vjson::Falha ler(vjson::Fonte& fonte, Projeto& projeto) {
    using vjson::obrigatorio;
    using vjson::opcional;
    // Read into a fresh record so a failure never leaves half of one behind.
    Projeto lido;
    // A key's name here must match the one in documento_projeto, or a written file would not read
    // back in full. A text without id leaves it empty, which salvar_projeto takes as a request to
    // create.
    const vjson::Campo campos[] = {
        opcional("id", lido.id),
        obrigatorio("nome", lido.nome),
        obrigatorio("origens", lido.origens),
        obrigatorio("destino", lido.destino),
        obrigatorio("modo", lido.modo),
        obrigatorio("seJaExistir", lido.seJaExistir),
        obrigatorio("verificar", lido.verificar),
        obrigatorio("manterDatas", lido.manterDatas),
        obrigatorio("ignorarOcultos", lido.ignorarOcultos),
        opcional("ignorarPadroes", lido.ignorarPadroes),
        opcional("ultimaExecucao", lido.ultimaExecucao),
        opcional("criadoMs", lido.criadoMs),
    };
    if (auto e = fonte.ler_estrutura("Projeto", campos)) return e;
    projeto = std::move(lido);
    return {};
}

namespace {

// Joins a reader's optional error and its value into one result; on an error the value, still at
// its defaults, is dropped.
template <class T>
Resultado<T> lido(std::optional<std::string> erro, T valor) {
    if (erro) return ErroProjeto{std::move(*erro)};
    return valor;
}

vjson::Documento documento_execucao(const Execucao& e) {
    vjson::Documento d = vjson::Documento::object();
    d["quandoMs"] = e.quandoMs;
    d["bytes"] = e.bytes;
    d["arquivos"] = e.arquivos;
    d["duracaoMs"] = e.duracaoMs;
    d["erros"] = e.erros;
    d["cancelada"] = e.cancelada;
    return d;
}

}  // namespace

Resultado<Projeto> ler_projeto_json(std::string_view texto) {
    Projeto p;
    auto erro = vjson::ler_texto(texto, [&p](vjson::Fonte& f) { return ler(f, p); });
    return lido(std::move(erro), std::move(p));
}

Resultado<Projeto> ler_projeto_argumento(const vjson::Valor& valor) {
    Projeto p;
    auto erro = vjson::ler_argumento(valor, [&p](vjson::Fonte& f) { return ler(f, p); });
    return lido(std::move(erro), std::move(p));
}

Resultado<Execucao> ler_execucao_argumento(const vjson::Valor& valor) {
    Execucao e;
    auto erro = vjson::ler_argumento(valor, [&e](vjson::Fonte& f) { return ler(f, e); });
    return lido(std::move(erro), e);
}

vjson::Documento documento_projeto(const Projeto& p) {
    vjson::Documento d = vjson::Documento::object();
    d["id"] = p.id;
    d["nome"] = p.nome;
    d["origens"] = p.origens;
    d["destino"] = p.destino;
    d["modo"] = p.modo;
    d["seJaExistir"] = p.seJaExistir;
    d["verificar"] = p.verificar;
    d["manterDatas"] = p.manterDatas;
    d["ignorarOcultos"] = p.ignorarOcultos;
    d["ignorarPadroes"] = p.ignorarPadroes;
    // The key is written even for a project never run, with null as its value.
    d["ultimaExecucao"] = p.ultimaExecucao ? documento_execucao(*p.ultimaExecucao) : nullptr;
    d["criadoMs"] = p.criadoMs;
    return d;
}

// The id is part of this text, so gravar_projeto_novo has to build it again for each id it tries.
std::string escrever_projeto_json(const Projeto& projeto) {
    return vjson::escrever(documento_projeto(projeto), vjson::Forma::bonita);
}

std::string escrever_projeto_compacto(const Projeto& projeto) {
    return vjson::escrever(documento_projeto(projeto), vjson::Forma::compacta);
}

}  // namespace velkora::projetos
