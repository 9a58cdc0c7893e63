// Why one attempt at a file failed, as the copy path decides on it: a kind,
// the system's failure where one said so, and the step it came from. Its text
// is made once, by texto_falha, where the file's result is recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "motor/win/erros.h"

namespace motor {

inline constexpr const char* MENSAGEM_NAO_E_ARQUIVO = "não é um arquivo";
inline constexpr const char* MENSAGEM_SEM_PASTA = "destino sem pasta";
inline constexpr const char* MENSAGEM_TAMANHO_MUDOU = "o arquivo mudou de tamanho durante a cópia";
inline constexpr const char* MENSAGEM_ORIGEM_MUDOU = "o arquivo mudou durante a cópia";
inline constexpr const char* MENSAGEM_FALHA_LEITURA = "falha na thread de leitura";
inline constexpr const char* MENSAGEM_DIVERGENCIA =
    "verificação de integridade falhou: o destino difere da origem";

enum class Motivo : std::uint8_t {
    sistema,  // `erro` says what
    nao_e_arquivo,
    sem_pasta,
    tamanho_mudou,
    origem_mudou,
    leitura_interrompida,  // the reader thread ended without an answer
    divergencia,           // the copy's digest differs from the source's
    permissoes,            // `detalhe` says what the transfer met
};

enum class Etapa : std::uint8_t { copia, verificacao };

struct FalhaArquivo {
    Motivo motivo = Motivo::sistema;
    std::optional<ErroWindows> erro = std::nullopt;
    Etapa etapa = Etapa::copia;
    std::string detalhe = {};
};

inline FalhaArquivo falha_sistema(const ErroWindows& erro, Etapa etapa = Etapa::copia) {
    return {Motivo::sistema, erro, etapa};
}

// "verificação: " before a failure of the re-read, "permissões: " before the
// transfer's own text; the system's failures as texto_erro_windows words them.
std::string texto_falha(const FalhaArquivo& falha);

}  // namespace motor
