#include "motor/win/injecao.h"

#ifdef VELKORA_INJECAO

namespace motor::injecao {

ErroWindows erro_de(int erro) {
    return ErroWindows{erro};
}

}  // namespace motor::injecao

#endif
