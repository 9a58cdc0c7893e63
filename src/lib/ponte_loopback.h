// The loopback transport's rules, apart from its HTTP server: where it listens,
// the per-start token, and which requests it answers. 127.0.0.1 only; every
// request must name this address as its Host, and an Origin, when present, must
// be this origin; commands carry the token in a header, the event stream in
// the query. Anything else is refused with 403 before it runs. A head that
// could be read two ways (two Host headers, a target naming another host, a
// Content-Length that is not one plain number) is refused with 400 and its
// connection closed. Every rule is judged on the request's headers, before any
// of its body is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkora {

inline constexpr std::string_view VARIAVEL_PONTE = "VELKORA_PONTE";
inline constexpr std::string_view CABECALHO_TOKEN = "X-Velkora-Token";
inline constexpr std::string_view CAMINHO_INVOCAR = "/invocar/";
inline constexpr std::string_view CAMINHO_EVENTOS = "/eventos";
// The largest body taken: the biggest real argument, a copy request or a
// project, stays far below it even with tens of thousands of sources.
inline constexpr std::uint64_t LIMITE_CORPO = 8u << 20;

// The port of "127.0.0.1:PORT" (0 picks a free one); nothing for any other text.
std::optional<std::uint16_t> ler_endereco_ponte(std::string_view valor);

// 32 lower-case hexadecimal digits from the system's random source.
std::string gerar_token();

// The line printed once the transport listens.
std::string linha_ponte(std::uint16_t porta, std::string_view token);

enum class Rota { pagina, invocar, eventos };

struct Pedido {
    std::string_view metodo;
    std::string_view caminho;  // without the query
    std::optional<std::string_view> host;
    std::optional<std::string_view> origem;
    std::optional<std::string_view> token_cabecalho;
    std::optional<std::string> token_consulta;  // decoded
    std::uint64_t tamanho_corpo = 0;            // as Content-Length announces it
    bool corpo_sem_tamanho = false;             // a body sent in chunks, its size unknown
    unsigned hosts = 1;                         // how many Host headers came
    // "host:port" of the target as the server took it, and every Content-Length
    // as written, joined by ", ".
    std::optional<std::string> alvo{};
    std::optional<std::string> tamanho_escrito{};
};

struct Decisao {
    unsigned status;  // 200 to go on, else the answer to give (400, 411, 413 for the head or body)
    Rota rota = Rota::pagina;
    std::string comando;  // for Rota::invocar, decoded from the path
};

Decisao decidir(const Pedido& pedido, std::uint16_t porta, std::string_view token);

// Compares in time independent of where the texts first differ.
bool tokens_iguais(std::string_view a, std::string_view b);

// The value of `chave` in a query string, percent-decoded.
std::optional<std::string> valor_consulta(std::string_view consulta, std::string_view chave);
// Percent-decoding; nothing when an escape is malformed.
std::optional<std::string> decodificar_percentual(std::string_view texto);

// One Server-Sent Events message: "event: <nome>\ndata: <carga>\n\n".
std::string mensagem_sse(std::string_view evento, std::string_view carga);

}  // namespace velkora
