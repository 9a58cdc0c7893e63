/*
 * Turns the record of a failed attempt into text: texto_falha decides on the prefix for the step,
 * and texto_motivo words the reason from a fixed message, the system's error or the failure's own
 * detail.
 */
#include "motor/falha.h"

namespace motor {
namespace {

std::string texto_motivo(const FalhaArquivo& falha) {
    switch (falha.motivo) {
        case Motivo::sistema:
            // A system failure without an error gives an empty text; the test keeps the empty
            // optional from being dereferenced.
            return falha.erro ? texto_erro_windows(*falha.erro) : std::string();
        case Motivo::nao_e_arquivo:
            return MENSAGEM_NAO_E_ARQUIVO;
        case Motivo::sem_pasta:
            return MENSAGEM_SEM_PASTA;
        case Motivo::tamanho_mudou:
            return MENSAGEM_TAMANHO_MUDOU;
        case Motivo::origem_mudou:
            return MENSAGEM_ORIGEM_MUDOU;
        case Motivo::leitura_interrompida:
            return MENSAGEM_FALHA_LEITURA;
        case Motivo::divergencia:
            return MENSAGEM_DIVERGENCIA;
        case Motivo::permissoes:
            return "permissões: " + falha.detalhe;
    }
    return {};
}

}  // namespace

std::string texto_falha(const FalhaArquivo& falha) {
    // A mismatch is the verification's verdict itself, never one of its failures.
    if (falha.etapa == Etapa::verificacao && falha.motivo != Motivo::divergencia) {
        return "verificação: " + texto_motivo(falha);
    }
    return texto_motivo(falha);
}

}  // namespace motor
