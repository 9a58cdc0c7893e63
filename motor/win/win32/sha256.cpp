// SHA-256 through the system's cryptography (CNG), which uses the processor's
// SHA instructions where it has them.
#include "motor/win/sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>
#include <utility>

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
    // With no buffer given, CNG allocates the hash object itself, and BCryptDestroyHash releases
    // it.
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(provedor(), &h, nullptr, 0, nullptr, 0, 0)))
        throw std::runtime_error("falha ao iniciar o SHA-256");
    estado_ = h;
}

Sha256::Sha256(Sha256&& outro) noexcept : estado_(std::exchange(outro.estado_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& outro) noexcept {
    // The old state passes to `outro`, whose destructor releases it; self-assignment changes
    // nothing.
    std::swap(estado_, outro.estado_);
    return *this;
}

Sha256::~Sha256() {
    if (estado_ != nullptr) ::BCryptDestroyHash(estado_);
}

void Sha256::atualizar(const std::uint8_t* dados, std::size_t n) {
    while (n > 0) {
        // CNG takes a 32-bit length, so larger input goes in pieces of 1 GiB: 2.5 GiB becomes 1, 1
        // and 0.5.
        const ULONG parte = n > 0x40000000 ? 0x40000000 : static_cast<ULONG>(n);
        if (!BCRYPT_SUCCESS(::BCryptHashData(estado_, const_cast<PUCHAR>(dados), parte, 0)))
            throw std::runtime_error("falha no SHA-256");
        dados += parte;
        n -= parte;
    }
}

// Ends the hash: the handle was created without the reusable flag, so it accepts neither more data
// nor a second finish.
std::array<std::uint8_t, 32> Sha256::finalizar() {
    std::array<std::uint8_t, 32> digest{};
    if (!BCRYPT_SUCCESS(
            ::BCryptFinishHash(estado_, digest.data(), static_cast<ULONG>(digest.size()), 0)))
        throw std::runtime_error("falha no SHA-256");
    return digest;
}

}  // namespace motor
