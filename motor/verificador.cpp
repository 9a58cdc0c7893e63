/*
 * Computes digests with XXH3, BLAKE3 or SHA-256 behind one interface. criar_verificador picks the
 * library and prepares its state, atualizar_verificador feeds it bytes in as many pieces as the
 * caller likes, and finalizar_verificador consumes it and returns the digest as bytes. The state
 * lives in a variant, and std::visit leads each call to the library that made it. A finished or
 * moved-from Verificador holds no state, and using it again throws.
 */
#include "motor/verificador.h"

#include <blake3.h>
#include <openssl/evp.h>
#include <xxhash.h>
#if defined(__x86_64__)
// Routes the XXH3 calls below to the library's run-time choice of SSE2/AVX2/AVX-512;
// the plain entry points are built for the SSE2 baseline only.
#include <xxh_x86dispatch.h>
#endif

#include <new>
#include <stdexcept>
#include <variant>

namespace motor {
namespace {

// The C libraries' states are freed through these deleters, so each early throw below releases
// what was already created.
struct LiberaXxh3 {
    void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};
struct LiberaEvp {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

using EstadoXxh3 = std::unique_ptr<XXH3_state_t, LiberaXxh3>;
using EstadoSha256 = std::unique_ptr<EVP_MD_CTX, LiberaEvp>;

// Joins several lambdas into one callable for std::visit. An algorithm added to the variant
// without its lambda then fails to compile.
template <class... F>
struct Sobrecarga : F... {
    using F::operator()...;
};

// Fetched once per process: a lookup by name for every file costs more than
// hashing a small one.
const EVP_MD* sha256() {
    // Initialised once even when several threads arrive together, and kept until the process ends.
    // A failed fetch is kept too, so every later call throws as well.
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (md == nullptr) throw std::runtime_error("SHA-256 indisponível no OpenSSL");
    return md;
}

}  // namespace

// A new Estado holds a null EstadoXxh3, the variant's first alternative, until criar_verificador
// puts a ready state in its place.
struct Verificador::Estado {
    std::variant<EstadoXxh3, blake3_hasher, EstadoSha256> hash;
};

// These are defined here, after Estado, because destroying a unique_ptr needs the complete type.
Verificador::Verificador(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}
Verificador::Verificador(Verificador&&) noexcept = default;
Verificador& Verificador::operator=(Verificador&&) noexcept = default;
Verificador::~Verificador() = default;

Verificador criar_verificador(Algoritmo algoritmo) {
    auto estado = std::make_unique<Verificador::Estado>();
    switch (algoritmo) {
        case Algoritmo::xxh3: {
            EstadoXxh3 s(XXH3_createState());
            // XXH3_createState only allocates; the reset is what makes the state ready for input.
            if (s == nullptr || XXH3_64bits_reset(s.get()) != XXH_OK) throw std::bad_alloc();
            estado->hash = std::move(s);
            break;
        }
        case Algoritmo::blake3:
            // This state is held by value, so it is built inside the variant first and initialised
            // in place, with no copy of a large struct.
            blake3_hasher_init(&estado->hash.emplace<blake3_hasher>());
            break;
        case Algoritmo::sha256: {
            const EVP_MD* md = sha256();
            EstadoSha256 c(EVP_MD_CTX_new());
            if (c == nullptr) throw std::bad_alloc();
            if (EVP_DigestInit_ex2(c.get(), md, nullptr) != 1)
                throw std::runtime_error("falha ao iniciar o SHA-256");
            estado->hash = std::move(c);
            break;
        }
        // A value with no digest of its own is refused here, before anything is read for it.
        default:
            throw std::invalid_argument("algoritmo de verificação inválido");
    }
    return Verificador(std::move(estado));
}

void atualizar_verificador(Verificador& v, const std::uint8_t* dados, std::size_t n) {
    // Tested before the empty-input return, so that even an update of 0 bytes on a finished object
    // throws.
    if (v.estado_ == nullptr) throw std::logic_error("verificador já finalizado");
    // The libraries disagree on whether a null pointer with no bytes is allowed.
    if (n == 0) return;
    std::visit(Sobrecarga{
                   [&](EstadoXxh3& s) {
                       if (XXH3_64bits_update(s.get(), dados, n) != XXH_OK)
                           throw std::runtime_error("falha no XXH3");
                   },
                   [&](blake3_hasher& h) { blake3_hasher_update(&h, dados, n); },
                   [&](EstadoSha256& c) {
                       if (EVP_DigestUpdate(c.get(), dados, n) != 1)
                           throw std::runtime_error("falha no SHA-256");
                   },
               },
               v.estado_->hash);
}

std::vector<std::uint8_t> finalizar_verificador(Verificador&& v) {
    // Taken over so the caller's object is left empty: a state is finished only once.
    const Verificador consumido = std::move(v);
    // The const of consumido does not extend to what estado_ points at, so the visitors below can
    // still take the state by non-const reference.
    if (consumido.estado_ == nullptr) throw std::logic_error("verificador já finalizado");
    return std::visit(Sobrecarga{
                          [](EstadoXxh3& s) {
                              const XXH64_hash_t h = XXH3_64bits_digest(s.get());
                              std::vector<std::uint8_t> digest(sizeof h);
                              // Least significant byte first, whatever the machine's order:
                              // 0x0102030405060708 gives 08 07 06 05 04 03 02 01. Digests are
                              // compared byte by byte, so both sides must use this order, which is
                              // the reverse of xxHash's canonical form.
                              for (std::size_t i = 0; i < digest.size(); ++i)
                                  digest[i] = static_cast<std::uint8_t>(h >> (8 * i));
                              return digest;
                          },
                          [](blake3_hasher& h) {
                              std::vector<std::uint8_t> digest(BLAKE3_OUT_LEN);
                              blake3_hasher_finalize(&h, digest.data(), digest.size());
                              return digest;
                          },
                          [](EstadoSha256& c) {
                              // Sized for the longest digest OpenSSL can give, 64 bytes, then cut
                              // to the 32 that SHA-256 writes.
                              std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
                              unsigned int tamanho = 0;
                              if (EVP_DigestFinal_ex(c.get(), digest.data(), &tamanho) != 1)
                                  throw std::runtime_error("falha no SHA-256");
                              digest.resize(tamanho);
                              return digest;
                          },
                      },
                      consumido.estado_->hash);
}

// The one-call form for data already whole in memory. With n at 0 it gives the algorithm's digest
// of empty input, and dados may then be null.
std::vector<std::uint8_t> digest_de(Algoritmo algoritmo, const std::uint8_t* dados, std::size_t n) {
    Verificador verificador = criar_verificador(algoritmo);
    atualizar_verificador(verificador, dados, n);
    return finalizar_verificador(std::move(verificador));
}

}  // namespace motor
