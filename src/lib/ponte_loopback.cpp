/*
 * Judges a parsed request head against the port and token, and supplies the text work around that:
 * the listening address, the token, percent-decoding and event framing. `decidir` is the entry; it
 * has `decidir_rota` settle address, origin, token and method, and applies the body limits to a
 * request that passed. No state is kept between calls, so the port and token in force come in as
 * arguments each time.
 */
#include "lib/ponte_loopback.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "hex.h"
#include "motor/win/sistema.h"

namespace velkora {

namespace {

constexpr std::string_view HOST_PONTE = "127.0.0.1";

std::string endereco(std::uint16_t porta) {
    return std::string(HOST_PONTE) + ":" + std::to_string(porta);
}

// One decimal number that fits the size type; a sign, blanks, a list or
// nothing are not.
bool tamanho_legivel(std::string_view texto) {
    std::uint64_t tamanho = 0;
    // For an unsigned type from_chars takes no sign and skips no blanks. "5, 5" stops at the
    // comma, leaving `fim` short of the end, and a number past 64 bits sets `erro`.
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), tamanho);
    return !texto.empty() && erro == std::errc{} && fim == texto.data() + texto.size();
}

Decisao decidir_rota(const Pedido& pedido, std::uint16_t porta, std::string_view token) {
    if (pedido.hosts > 1) return {400, Rota::pagina, {}};
    if (pedido.tamanho_escrito && !tamanho_legivel(*pedido.tamanho_escrito))
        return {400, Rota::pagina, {}};
    if (!pedido.host || *pedido.host != endereco(porta)) return {403, Rota::pagina, {}};
    // An absolute target takes the place of Host: it must name this address too.
    if (pedido.alvo && *pedido.alvo != endereco(porta)) return {400, Rota::pagina, {}};
    if (pedido.origem && *pedido.origem != "http://" + endereco(porta))
        return {403, Rota::pagina, {}};

    if (pedido.caminho.starts_with(CAMINHO_INVOCAR)) {
        // The token comes before the method: without it every method gets 403, and 405 is told
        // only to a caller that has it.
        if (!pedido.token_cabecalho || !tokens_iguais(*pedido.token_cabecalho, token)) {
            return {403, Rota::pagina, {}};
        }
        if (pedido.metodo != "POST") return {405, Rota::pagina, {}};
        // Decoded after the prefix was matched, so "/invocar/a%2Fb" yields the command "a/b".
        auto comando = decodificar_percentual(pedido.caminho.substr(CAMINHO_INVOCAR.size()));
        if (!comando) return {400, Rota::pagina, {}};
        return {200, Rota::invocar, std::move(*comando)};
    }
    if (pedido.caminho == CAMINHO_EVENTOS) {
        if (!pedido.token_consulta || !tokens_iguais(*pedido.token_consulta, token))
            return {403, Rota::pagina, {}};
        if (pedido.metodo != "GET") return {405, Rota::pagina, {}};
        return {200, Rota::eventos, {}};
    }
    if (pedido.metodo != "GET" && pedido.metodo != "HEAD") return {405, Rota::pagina, {}};
    return {200, Rota::pagina, {}};
}

}  // namespace

std::optional<std::uint16_t> ler_endereco_ponte(std::string_view valor) {
    const std::string prefixo = std::string(HOST_PONTE) + ":";
    if (!valor.starts_with(prefixo)) return std::nullopt;
    valor.remove_prefix(prefixo.size());
    std::uint16_t porta = 0;
    auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), porta);
    if (erro != std::errc{} || fim != valor.data() + valor.size() || valor.empty()) {
        return std::nullopt;
    }
    return porta;
}

std::string gerar_token() {
    std::uint8_t bytes[16];
    // A failed random source throws, so no token is ever made from an unfilled buffer.
    if (!motor::bytes_aleatorios(bytes, sizeof bytes)) throw std::runtime_error("getrandom");
    return em_hex(bytes, sizeof bytes);
}

std::string linha_ponte(std::uint16_t porta, std::string_view token) {
    return std::string(VARIAVEL_PONTE) + " http://" + endereco(porta) +
           "/?token=" + std::string(token);
}

bool tokens_iguais(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diferenca = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Differences are OR-ed together, so a bit set by one mismatch stays set whatever follows.
        // Only unequal lengths return early.
        diferenca |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diferenca == 0;
}

std::optional<std::string> decodificar_percentual(std::string_view texto) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '%') {
            saida.push_back(texto[i]);
            continue;
        }
        // Both digits must be there: "%41" gives 4 * 16 + 1 = 65, "A", while "%4" is refused.
        // Decoding is a single pass, so "%2541" becomes "%41", and "+" stays a plus.
        if (i + 2 >= texto.size()) return std::nullopt;
        int alto = valor_hex(texto[i + 1]);
        int baixo = valor_hex(texto[i + 2]);
        if (alto < 0 || baixo < 0) return std::nullopt;
        saida.push_back(static_cast<char>(alto * 16 + baixo));
        i += 2;
    }
    return saida;
}

// The first pair with the key wins, and keys are compared undecoded. A key without "=" gives an
// empty text; a malformed value gives nothing, just like a missing key.
std::optional<std::string> valor_consulta(std::string_view consulta, std::string_view chave) {
    while (!consulta.empty()) {
        auto fim = consulta.find('&');
        std::string_view par = consulta.substr(0, fim);
        // The last pair must empty the text: npos + 1 wraps to 0, and the loop would read the same
        // pair forever.
        consulta = fim == std::string_view::npos ? std::string_view{} : consulta.substr(fim + 1);
        auto igual = par.find('=');
        if (par.substr(0, igual) != chave) continue;
        if (igual == std::string_view::npos) return std::string{};
        return decodificar_percentual(par.substr(igual + 1));
    }
    return std::nullopt;
}

Decisao decidir(const Pedido& pedido, std::uint16_t porta, std::string_view token) {
    Decisao decisao = decidir_rota(pedido, porta, token);
    if (decisao.status != 200) return decisao;
    // A chunked body has no announced size to compare, so it is refused before the limit is tried.
    // A body of exactly 8388608 bytes still passes.
    if (pedido.corpo_sem_tamanho) return {411, Rota::pagina, {}};
    if (pedido.tamanho_corpo > LIMITE_CORPO) return {413, Rota::pagina, {}};
    return decisao;
}

std::string mensagem_sse(std::string_view evento, std::string_view carga) {
    std::string saida = "event: " + std::string(evento) + "\n";
    // A line break would end the field, so each line gets its own "data: ": "a\nb" becomes "data:
    // a" and "data: b". An empty payload still writes one such line. `evento` is not split and
    // must hold no line break.
    for (;;) {
        auto fim = carga.find('\n');
        saida += "data: ";
        saida += carga.substr(0, fim);
        saida += "\n";
        if (fim == std::string_view::npos) break;
        carga.remove_prefix(fim + 1);
    }
    saida += "\n";
    return saida;
}

}  // namespace velkora
