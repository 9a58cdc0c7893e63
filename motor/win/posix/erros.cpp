/*
 * Gives errno values their meaning for the layer: the predicates group them by kind,
 * codigo_windows maps some to Windows codes, and the text functions describe them with the
 * system's own message.
 */
#include "motor/win/erros.h"

#include <cerrno>
#include <cstring>

namespace motor {
namespace {

std::string descricao(int erro) {
    char buffer[256];
    // The GNU strerror_r: thread-safe, and may answer a static text instead.
    return ::strerror_r(erro, buffer, sizeof buffer);
}

}  // namespace

bool ErroWindows::ja_existe() const {
    return codigo == EEXIST;
}

bool ErroWindows::nao_encontrado() const {
    return codigo == ENOENT;
}

bool ErroWindows::nao_eh_pasta() const {
    return codigo == ENOTDIR;
}

bool ErroWindows::eh_pasta() const {
    return codigo == EISDIR;
}

bool ErroWindows::sem_espaco() const {
    return codigo == ENOSPC || codigo == EDQUOT;
}

bool ErroWindows::acesso_negado() const {
    return codigo == EACCES || codigo == EPERM || codigo == EROFS;
}

bool ErroWindows::travado() const {
    // On Linux EWOULDBLOCK and EAGAIN are the same number, so this also answers true for an EAGAIN
    // from any other call.
    return codigo == EWOULDBLOCK;
}

bool ErroWindows::nao_suportado() const {
    return codigo == ENOTSUP || codigo == EOPNOTSUPP || codigo == ENOSYS;
}

ErroWindows erro_do_runtime(int erro) {
    return ErroWindows{erro};
}

std::optional<std::uint32_t> codigo_windows(const ErroWindows& erro) {
    switch (erro.codigo) {
        case ENOENT:
            return erro.pasta_ausente ? ERRO_CAMINHO_NAO_ENCONTRADO : ERRO_ARQUIVO_NAO_ENCONTRADO;
        case ENOTDIR:
            return ERRO_CAMINHO_NAO_ENCONTRADO;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERRO_ACESSO_NEGADO;
        case ETXTBSY:
        case EBUSY:
            return ERRO_EM_USO;
        case ENOSPC:
        case EDQUOT:
            return ERRO_SEM_ESPACO;
        default:
            // EIO ends here, for example: texto_erro_windows then falls back to texto_outro_erro
            // and gives "erro do sistema 5: " and the system's message, not the "acesso negado" of
            // Windows code 5.
            return std::nullopt;
    }
}

std::string texto_outro_erro(const ErroWindows& erro) {
    return "erro do sistema " + std::to_string(erro.codigo) + ": " + descricao(erro.codigo);
}

std::string mensagem_sistema(int erro) {
    // ENOENT gives "No such file or directory (os error 2)" in the C locale.
    return descricao(erro) + " (os error " + std::to_string(erro) + ")";
}

std::string mensagem_sistema(const ErroWindows& erro) {
    return mensagem_sistema(erro.codigo);
}

}  // namespace motor
