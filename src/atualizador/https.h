// GET over HTTPS only, with libcurl: plain http is refused, at the start and
// after any redirect; the peer's certificate and name are always checked; a
// body beyond the given cap ends the transfer as an error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "motor/win/win.h"

namespace velkora::atualizador {

struct OpcoesHttps {
    std::string ca;  // a CA file trusted instead of the system's; empty: the system's
    std::vector<std::pair<std::string, std::string>> cabecalhos;
    std::uint64_t limite = 1 << 20;  // the largest body accepted, in bytes
};

// What a successful (2xx) reply's body is handed to, in order; other replies
// hand nothing over.
struct Receptor {
    std::function<void(std::optional<std::uint64_t> total)> inicio;
    // False stops the transfer as an error.
    std::function<bool(std::span<const char> bloco)> dados;
};

bool endereco_seguro(std::string_view url);

// The reply's status once the body has been handed over (3xx are followed).
motor::Resposta<long, std::string> obter(const std::string& url, const OpcoesHttps& opcoes,
                                         const Receptor& receptor);

struct RespostaTexto {
    long status = 0;
    std::string corpo;  // empty unless 2xx
};
motor::Resposta<RespostaTexto, std::string> obter_texto(const std::string& url,
                                                        const OpcoesHttps& opcoes);

}  // namespace velkora::atualizador
