/*
 * Reads minisign keys and signatures into fixed-size structs and checks them with libsodium. Both
 * readers undo an optional outer base64 layer, split the text into lines and cut the decoded bytes
 * at fixed offsets. verificar and verificar_arquivo produce the message that was signed, either
 * the raw bytes or their digest, and both end in conferir, which tests the key id, the signature
 * and the global signature in that order. The trusted comment is handed back only after the last
 * test, so take it from that result and not from an Assinatura that has merely been read.
 */
#include "atualizador/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace velkora::atualizador {

namespace {

constexpr std::string_view COMENTARIO_LIVRE = "untrusted comment:";
constexpr std::string_view COMENTARIO_CONFIAVEL = "trusted comment: ";

bool iniciar_sodium() {
    // The static runs sodium_init once, even with several threads. It returns 1 when the library
    // was already initialised, so zero and above both mean ready.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

// The views point into `texto`, which must outlive them. Blank lines in the middle are kept, as
// ler_assinatura goes by position, but a final line break adds no extra line: "a\r\nb\n" gives "a"
// and "b".
std::vector<std::string_view> linhas(std::string_view texto) {
    std::vector<std::string_view> saida;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        std::string_view linha = texto.substr(0, fim);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        saida.push_back(linha);
        if (fim == std::string_view::npos) break;
        texto.remove_prefix(fim + 1);
    }
    return saida;
}

std::string_view aparado(std::string_view t) {
    while (!t.empty() &&
           (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() &&
           (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

// A text given in base64 as a whole (how release manifests carry the files).
std::string texto_aberto(std::string_view texto) {
    texto = aparado(texto);
    if (texto.starts_with(COMENTARIO_LIVRE)) return std::string(texto);
    // A bare key line is valid base64 as well, but it decodes to key bytes that do not start with
    // the comment, so it falls through and is returned unchanged.
    if (auto decodificado = base64_decodificar(texto);
        decodificado && aparado(*decodificado).starts_with(COMENTARIO_LIVRE)) {
        return *decodificado;
    }
    return std::string(texto);
}

}  // namespace

std::optional<std::string> base64_decodificar(std::string_view texto) {
    if (!iniciar_sodium()) return std::nullopt;
    // Decoded bytes never outnumber the base64 characters, so the text's size is enough room; the
    // resize below trims the rest.
    std::string saida(texto.size(), '\0');
    std::size_t tamanho = 0;
    const char* fim = nullptr;
    // Because an end pointer is passed, libsodium stops at the first foreign character without
    // reporting an error. Comparing that pointer with the end of the text is what refuses input
    // such as "QUI=" followed by a line break, so callers trim first. Empty text decodes to an
    // empty string, not to a failure.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(saida.data()), saida.size(),
                          texto.data(), texto.size(), nullptr, &tamanho, &fim,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        fim != texto.data() + texto.size()) {
        return std::nullopt;
    }
    saida.resize(tamanho);
    return saida;
}

motor::Resposta<ChavePublica, std::string> ler_chave_publica(std::string_view texto) {
    const std::string aberto = texto_aberto(texto);
    std::string_view linha_chave;
    // The first line that is neither blank nor the comment is taken as the key. If there is none,
    // `linha_chave` stays empty, decodes to zero bytes and fails the size test.
    for (auto linha : linhas(aberto)) {
        linha = aparado(linha);
        if (linha.empty() || linha.starts_with(COMENTARIO_LIVRE)) continue;
        linha_chave = linha;
        break;
    }
    const auto bytes = base64_decodificar(linha_chave);
    // The layout is 2 bytes of algorithm, 8 of key id and 32 of key, 42 in all, which gives the
    // offsets 2 and 10 used below.
    if (!bytes || bytes->size() != 42 || bytes->compare(0, 2, "Ed") != 0) {
        return std::string("chave pública de atualização inválida");
    }
    ChavePublica chave;
    std::memcpy(chave.id.data(), bytes->data() + 2, 8);
    std::memcpy(chave.chave.data(), bytes->data() + 10, 32);
    return chave;
}

motor::Resposta<Assinatura, std::string> ler_assinatura(std::string_view texto) {
    const std::string aberto = texto_aberto(texto);
    const auto l = linhas(aberto);
    const std::string invalida = "assinatura da atualização inválida";
    // Lines count by position: comment, signature, trusted comment, global signature. Lines after
    // the fourth are ignored.
    if (l.size() < 4 || !l[0].starts_with(COMENTARIO_LIVRE) ||
        !l[2].starts_with(COMENTARIO_CONFIAVEL)) {
        return invalida;
    }
    const auto corpo = base64_decodificar(aparado(l[1]));
    const auto global = base64_decodificar(aparado(l[3]));
    // The signature line holds 2 + 8 + 64 = 74 bytes; the global one is a bare 64-byte signature
    // with no prefix or id.
    if (!corpo || corpo->size() != 74 || !global || global->size() != 64) return invalida;
    Assinatura a;
    if (corpo->compare(0, 2, "ED") == 0)
        a.pre_resumo = true;
    else if (corpo->compare(0, 2, "Ed") != 0)
        return invalida;
    std::memcpy(a.id.data(), corpo->data() + 2, 8);
    std::memcpy(a.assinatura.data(), corpo->data() + 10, 64);
    // Not trimmed, unlike the base64 lines: the global signature covers these exact bytes, so
    // dropping a trailing space would make it fail.
    a.comentario_confiavel = std::string(l[2].substr(COMENTARIO_CONFIAVEL.size()));
    std::memcpy(a.assinatura_global.data(), global->data(), 64);
    return a;
}

namespace {

motor::Resposta<ComentarioConfiavel, std::string> conferir(const ChavePublica& chave,
                                                           const Assinatura& a,
                                                           std::span<const std::uint8_t> mensagem) {
    if (!iniciar_sodium()) return std::string("libsodium não pôde iniciar");
    // Tested first so that a different key gets its own message; matching ids alone prove nothing
    // about the data.
    if (a.id != chave.id) {
        return std::string("a atualização foi assinada com outra chave");
    }
    if (crypto_sign_verify_detached(a.assinatura.data(), mensagem.data(), mensagem.size(),
                                    chave.chave.data()) != 0) {
        return std::string("a assinatura da atualização não confere");
    }
    // The global signature covers the 64 signature bytes followed directly by the comment. This
    // ties the comment to this signature, so one copied from another release fails here.
    std::vector<std::uint8_t> global(a.assinatura.begin(), a.assinatura.end());
    global.insert(global.end(), a.comentario_confiavel.begin(), a.comentario_confiavel.end());
    if (crypto_sign_verify_detached(a.assinatura_global.data(), global.data(), global.size(),
                                    chave.chave.data()) != 0) {
        return std::string("o comentário assinado da atualização não confere");
    }
    return ComentarioConfiavel{a.comentario_confiavel};
}

}  // namespace

motor::Resposta<ComentarioConfiavel, std::string> verificar(const ChavePublica& chave,
                                                            const Assinatura& assinatura,
                                                            std::span<const std::uint8_t> dados) {
    if (!assinatura.pre_resumo) return conferir(chave, assinatura, dados);
    if (!iniciar_sodium()) return std::string("libsodium não pôde iniciar");
    // The digest's length is part of what was signed: it must be the full 64 bytes, without a key,
    // exactly as in verificar_arquivo.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> resumo{};
    crypto_generichash(resumo.data(), resumo.size(), dados.data(), dados.size(), nullptr, 0);
    return conferir(chave, assinatura, resumo);
}

motor::Resposta<ComentarioConfiavel, std::string> verificar_arquivo(const ChavePublica& chave,
                                                                    const Assinatura& assinatura,
                                                                    const std::string& caminho) {
    if (!iniciar_sodium()) return std::string("libsodium não pôde iniciar");
    auto arquivo = motor::Arquivo::abrir(caminho, {.sequencial = true});
    if (!arquivo) return std::string("o pacote da atualização não pôde ser lido");
    std::vector<std::uint8_t> bloco(1 << 16);
    // Each block in turn to `usar`; false when the file could not be read.
    const auto percorrer = [&](const auto& usar) {
        for (;;) {
            const auto lido = arquivo->ler(bloco.data(), bloco.size());
            if (!lido) return false;
            usar(*lido);
            // A block that is not full marks the end of the file. A file of exactly 65536 bytes
            // takes two reads, 65536 and then 0, so `usar` must accept a count of zero.
            if (*lido < bloco.size()) return true;
        }
    };
    // This form signs the file itself and the check needs the message in one piece, so the whole
    // file is held in memory. The prehashed form below holds one block at a time.
    if (!assinatura.pre_resumo) {
        std::vector<std::uint8_t> tudo;
        if (!percorrer([&](std::size_t n) {
                tudo.insert(tudo.end(), bloco.begin(),
                            bloco.begin() + static_cast<std::ptrdiff_t>(n));
            })) {
            return std::string("o pacote da atualização não pôde ser lido");
        }
        return conferir(chave, assinatura, tudo);
    }
    crypto_generichash_state estado;
    crypto_generichash_init(&estado, nullptr, 0, crypto_generichash_BYTES_MAX);
    if (!percorrer([&](std::size_t n) {
            crypto_generichash_update(&estado, bloco.data(), static_cast<unsigned long long>(n));
        })) {
        return std::string("o pacote da atualização não pôde ser lido");
    }
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> resumo{};
    crypto_generichash_final(&estado, resumo.data(), resumo.size());
    return conferir(chave, assinatura, resumo);
}

}  // namespace velkora::atualizador
