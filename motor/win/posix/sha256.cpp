/*
 * Computes SHA-256 through OpenSSL's EVP interface, throwing std::runtime_error when a step fails.
 * An object is ready once constructed, takes data in pieces of any size and gives the digest at
 * the end.
 */
#include "motor/win/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace motor {
namespace {

// Fetched once per process: a lookup by name for every file costs more than
// hashing a small one.
const EVP_MD* sha256() {
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (md == nullptr) throw std::runtime_error("SHA-256 indisponível no OpenSSL");
    return md;
}

EVP_MD_CTX* contexto(void* estado) {
    return static_cast<EVP_MD_CTX*>(estado);
}

}  // namespace

Sha256::Sha256() {
    const EVP_MD* md = sha256();
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    if (c == nullptr) throw std::runtime_error("falha ao iniciar o SHA-256");
    // Owned before the initialisation, so that a throw below still frees the context.
    estado_.reset(c);
    if (EVP_DigestInit_ex2(c, md, nullptr) != 1)
        throw std::runtime_error("falha ao iniciar o SHA-256");
}

void Sha256::Liberar::operator()(void* estado) const noexcept {
    EVP_MD_CTX_free(contexto(estado));
}

void Sha256::atualizar(const std::uint8_t* dados, std::size_t n) {
    if (EVP_DigestUpdate(contexto(estado_.get()), dados, n) != 1)
        throw std::runtime_error("falha no SHA-256");
}

// Ends the calculation: nothing here starts the context again, so each digest needs a new object.
// A length other than 32 bytes counts as a failure.
std::array<std::uint8_t, 32> Sha256::finalizar() {
    std::array<std::uint8_t, 32> digest{};
    unsigned int tamanho = 0;
    if (EVP_DigestFinal_ex(contexto(estado_.get()), digest.data(), &tamanho) != 1 ||
        tamanho != digest.size())
        throw std::runtime_error("falha no SHA-256");
    return digest;
}

}  // namespace motor
