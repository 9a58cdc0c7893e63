/*
 * Moves a file aside under a time-stamped name that is still free.
 */
#include "guardar_a_parte.h"

#include <cstdint>

#include "motor/win/win.h"
#include "tempo.h"

namespace velkora {

bool guardar_a_parte(const std::string& caminho) {
    const auto ms = ms_unix(filetime_agora());
    // A taken name moves the stamp on by one, from 1000 to 1001, for at most 100 tries.
    for (std::int64_t n = 0; n < 100; ++n) {
        const auto destino = caminho + ".ilegivel-" + std::to_string(ms + n);
        const auto renomeado = motor::renomear_sem_substituir(caminho, destino);
        if (renomeado) return true;
        if (!renomeado.erro().ja_existe()) return false;
    }
    return false;
}

}  // namespace velkora
