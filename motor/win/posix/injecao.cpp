/*
 * Translates each kind of injected failure into the errno a real Linux call would set, so that the
 * predicates and texts of the layer treat it like a genuine one.
 */
#include "motor/win/injecao.h"

#ifdef VELKORA_INJECAO

#include <cerrno>

namespace motor::injecao {

int codigo_de(Erro erro) {
    switch (erro) {
        case Erro::nao_encontrado:
            return ENOENT;
        case Erro::nao_eh_pasta:
            return ENOTDIR;
        case Erro::acesso_negado:
            return EACCES;
        case Erro::nao_permitido:
            return EPERM;
        case Erro::somente_leitura:
            return EROFS;
        case Erro::em_uso:
            return EBUSY;
        case Erro::sem_espaco:
            return ENOSPC;
        case Erro::ja_existe:
            return EEXIST;
        case Erro::entrada_saida:
            return EIO;
        case Erro::invalido:
            return EINVAL;
        case Erro::nao_suportado:
            return EOPNOTSUPP;
        case Erro::sem_chamada:
            return ENOSYS;
        case Erro::travado:
            return EWOULDBLOCK;
        case Erro::sem_recursos:
            return EAGAIN;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return EIO;
}

}  // namespace motor::injecao

#endif
