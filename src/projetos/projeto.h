// A saved project: a copy request kept under a name, with the summary of its
// last run. The backend never interprets the copy options; the page turns a
// project into a copy request itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/leitura.h"
#include "motor/win/win.h"

namespace velkora::projetos {

// A failure, worded for the page.
struct ErroProjeto {
    std::string texto;
};

template <class T>
using Resultado = motor::Resposta<T, ErroProjeto>;

struct Execucao {
    std::int64_t quandoMs = 0;
    std::uint64_t bytes = 0;
    std::uint64_t arquivos = 0;
    std::uint64_t duracaoMs = 0;
    std::uint64_t erros = 0;
    bool cancelada = false;

    bool operator==(const Execucao&) const = default;
};

// Fields in the order of the keys of every text written.
struct Projeto {
    std::string id;  // empty until saved
    std::string nome;
    std::vector<std::string> origens;
    std::string destino;
    std::string modo;
    std::string seJaExistir;
    bool verificar = false;
    bool manterDatas = false;
    bool ignorarOcultos = false;
    std::vector<std::string> ignorarPadroes;
    std::optional<Execucao> ultimaExecucao;
    std::int64_t criadoMs = 0;

    bool operator==(const Projeto&) const = default;
};

vjson::Falha ler(vjson::Fonte& fonte, Execucao& execucao);
vjson::Falha ler(vjson::Fonte& fonte, Projeto& projeto);

// A project file's text; the message carries the place of the fault.
Resultado<Projeto> ler_projeto_json(std::string_view texto);
// A command argument the shell has already parsed.
Resultado<Projeto> ler_projeto_argumento(const vjson::Valor& valor);
Resultado<Execucao> ler_execucao_argumento(const vjson::Valor& valor);

vjson::Documento documento_projeto(const Projeto& projeto);
// The text of a project file or an export file.
std::string escrever_projeto_json(const Projeto& projeto);
// The form command replies carry.
std::string escrever_projeto_compacto(const Projeto& projeto);

}  // namespace velkora::projetos
