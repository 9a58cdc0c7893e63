// SHA-256 through the system's cryptography (CNG), which uses the processor's
// SHA instructions where it has them.
#include "motor/win/sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

namespace motor {
namespace {

// The algorithm provider, opened once per process and shared by every hash.
BCRYPT_ALG_HANDLE provedor() {
    // A local static is initialised once even when threads race; if the opening throws, the next
    // call tries again.
    static const BCRYPT_ALG_HANDLE alg = [] {
        BCRYPT_ALG_HANDLE h = nullptr;
        if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            throw std::runtime_error("SHA-256 indisponível no sistema");
        return h;
    }();
    return alg;
}

}  // namespace

Sha256::Sha256() {
    BCRYPT_HASH_HANDLE h = nullptr;
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(provedor(), &h, nullptr, 0, nullptr, 0, 0)))
        throw std::runtime_error("falha ao iniciar o SHA-256");
    estado_.reset(h);
}

void Sha256::Liberar::operator()(void* estado) const noexcept {
    ::BCryptDestroyHash(estado);
}

void Sha256::atualizar(const std::uint8_t* dados, std::size_t n) {
    while (n > 0) {
        const ULONG parte = n > 0x40000000 ? 0x40000000 : static_cast<ULONG>(n);
        if (!BCRYPT_SUCCESS(::BCryptHashData(estado_.get(), const_cast<PUCHAR>(dados), parte, 0)))
            throw std::runtime_error("falha no SHA-256");
        dados += parte;
        n -= parte;
    }
}

std::array<std::uint8_t, 32> Sha256::finalizar() {
    std::array<std::uint8_t, 32> digest{};
    if (!BCRYPT_SUCCESS(
            ::BCryptFinishHash(estado_.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
        throw std::runtime_error("falha no SHA-256");
    return digest;
}

}  // namespace motor
