// Minisign signatures (Ed25519): the public key and the .minisig text, read
// here, checked with libsodium. A signature holds for a file only when its key
// id is the key's, the signature over the file (or over its BLAKE2b-512 digest
// for the prehashed "ED" form) is valid, and the global signature over the
// signature and the trusted comment is valid too: the trusted comment is
// what a release signs about itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "motor/win/win.h"

namespace velkora::atualizador {

struct ChavePublica {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> chave{};
};

// What a valid signature's release says about itself.
struct ComentarioConfiavel {
    std::string texto;
};

struct Assinatura {
    bool pre_resumo = false;  // "ED": the signature covers the file's BLAKE2b-512
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 64> assinatura{};
    std::string comentario_confiavel;
    std::array<std::uint8_t, 64> assinatura_global{};
};

// The key's base64 line, the whole .pub text, or that text in base64.
motor::Resposta<ChavePublica, std::string> ler_chave_publica(std::string_view texto);

// The .minisig text, or that text in base64.
motor::Resposta<Assinatura, std::string> ler_assinatura(std::string_view texto);

// Gives the trusted comment when everything holds.
motor::Resposta<ComentarioConfiavel, std::string> verificar(const ChavePublica& chave,
                                                            const Assinatura& assinatura,
                                                            std::span<const std::uint8_t> dados);

// The same, for a file read in blocks.
motor::Resposta<ComentarioConfiavel, std::string> verificar_arquivo(const ChavePublica& chave,
                                                                    const Assinatura& assinatura,
                                                                    const std::string& caminho);

std::optional<std::string> base64_decodificar(std::string_view texto);

}  // namespace velkora::atualizador
