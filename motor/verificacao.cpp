#include "motor/verificacao.h"

#include <stdexcept>

#include "motor/verificador.h"
#include "motor/win/erros.h"

namespace motor {
namespace {

std::string falha_verificacao(const ErroWindows& erro) {
    return "verificação: " + texto_erro_windows(erro);
}

void exigir_buffer(const BufferAlinhado& buffer) {
    if (buffer.tamanho() < LEITURA_VERIFICACAO) {
        throw std::invalid_argument("verificar_destino: buffer menor que a leitura");
    }
}

Abertura abertura_releitura(bool reler_do_disco) {
    return {.compartilhar = COMPARTILHAR_LEITURA | COMPARTILHAR_ESCRITA,
            .sequencial = true,
            .sem_cache = reler_do_disco,
            .sem_atime = true};
}

// Digests `arquivo` from where it stands to its end and compares.
Resposta<void, std::string> reler(Arquivo& arquivo, Algoritmo algoritmo, bool sem_cache,
                                  BufferAlinhado& buffer,
                                  const std::vector<std::uint8_t>& digest_origem) {
    Verificador verificador = criar_verificador(algoritmo);
    std::uint64_t lido = 0;
    for (;;) {
        auto lidos = arquivo.ler(buffer.dados(), LEITURA_VERIFICACAO);
        if (!lidos) return falha_verificacao(lidos.erro());
        atualizar_verificador(verificador, buffer.dados(), *lidos);
        lido += *lidos;
        if (sem_cache) arquivo.descartar_cache(0, lido);
        // A full read is never taken as the end: a file of an exact multiple
        // of the read size ends with a read of 0 bytes.
        if (*lidos < LEITURA_VERIFICACAO) break;
    }
    if (finalizar_verificador(std::move(verificador)) != digest_origem) {
        return std::string(MENSAGEM_DIVERGENCIA);
    }
    return {};
}

}  // namespace

Resposta<void, std::string> verificar_destino(const Caminho& caminho, Algoritmo algoritmo,
                                              bool reler_do_disco, bool sem_cache,
                                              BufferAlinhado& buffer,
                                              const std::vector<std::uint8_t>& digest_origem) {
    exigir_buffer(buffer);
    auto arquivo = Arquivo::abrir(caminho, abertura_releitura(reler_do_disco));
    if (!arquivo) return falha_verificacao(arquivo.erro());
    return reler(*arquivo, algoritmo, sem_cache, buffer, digest_origem);
}

Resposta<void, std::string> verificar_destino(const Arquivo& copia, Algoritmo algoritmo,
                                              bool reler_do_disco, bool sem_cache,
                                              BufferAlinhado& buffer,
                                              const std::vector<std::uint8_t>& digest_origem) {
    exigir_buffer(buffer);
    auto arquivo = copia.reabrir(abertura_releitura(reler_do_disco));
    if (!arquivo) return falha_verificacao(arquivo.erro());
    return reler(*arquivo, algoritmo, sem_cache, buffer, digest_origem);
}

Resposta<void, std::string> verificar_aberto(Arquivo& arquivo, Algoritmo algoritmo,
                                             BufferAlinhado& buffer,
                                             const std::vector<std::uint8_t>& digest_origem) {
    exigir_buffer(buffer);
    if (auto r = arquivo.posicionar(0); !r) return falha_verificacao(r.erro());
    return reler(arquivo, algoritmo, false, buffer, digest_origem);
}

}  // namespace motor
