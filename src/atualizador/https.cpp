/*
 * Makes one HTTPS request with libcurl and streams the body of a successful reply to the caller's
 * `Receptor`, within a size limit. `obter` sets up the handle and blocks in `curl_easy_perform`,
 * which calls `ao_receber` as blocks arrive; the two share a `Transferencia`, whose flags record
 * why a block was refused. `obter_texto` uses the same path to collect a body in memory.
 */
#include "atualizador/https.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace velkora::atualizador {

namespace {

constexpr long ESPERA_CONEXAO_S = 20;
// A transfer that moves nothing for this long is given up.
constexpr long PARADA_S = 60;

struct Transferencia {
    CURL* curl;
    const OpcoesHttps& opcoes;
    const Receptor& receptor;
    bool iniciada = false;
    bool grande_demais = false;
    bool recusada = false;
    std::uint64_t recebidos = 0;
};

long status_de(CURL* curl) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::size_t ao_receber(char* dados, std::size_t, std::size_t n, void* p) {
    auto& t = *static_cast<Transferencia*>(p);
    const long status = status_de(t.curl);
    // Returning `n` tells libcurl the block was taken, so the request ends normally and the caller
    // gets the status; a smaller value would turn it into a write error.
    if (status < 200 || status > 299) return n;  // an error's body is dropped
    if (!t.iniciada) {
        t.iniciada = true;
        curl_off_t total = -1;
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (total > 0 && static_cast<std::uint64_t>(total) > t.opcoes.limite) {
            t.grande_demais = true;
            return 0;
        }
        if (t.receptor.inicio)
            t.receptor.inicio(total >= 0 ? std::optional<std::uint64_t>(total) : std::nullopt);
    }
    // Counted as well, because a reply may declare no length and leave `total` at -1. With a limit
    // of 1000, a sum of 1000 passes and 1001 stops the transfer.
    t.recebidos += n;
    if (t.recebidos > t.opcoes.limite) {
        t.grande_demais = true;
        return 0;
    }
    if (t.receptor.dados && !t.receptor.dados(std::span<const char>(dados, n))) {
        t.recusada = true;
        return 0;
    }
    return n;
}

}  // namespace

bool endereco_seguro(std::string_view url) {
    constexpr std::string_view PREFIXO = "https://";
    // Refuses the bare scheme too, and keeps `std::equal` from reading past a shorter `url`.
    if (url.size() <= PREFIXO.size()) return false;
    return std::equal(PREFIXO.begin(), PREFIXO.end(), url.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

motor::Resposta<long, std::string> obter(const std::string& url, const OpcoesHttps& opcoes,
                                         const Receptor& receptor) {
    if (!endereco_seguro(url)) return std::string("endereço não seguro (só https): ") + url;
    // Runs once per process, even when several threads arrive together; a failure is remembered
    // and later calls are refused as well.
    static const bool global = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!global) return std::string("libcurl não pôde iniciar");
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return std::string("libcurl não pôde iniciar");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(nullptr,
                                                                           &curl_slist_free_all);
    for (const auto& [nome, valor] : opcoes.cabecalhos) {
        // A header name or value with a line break would forge further headers.
        if ((nome + valor).find_first_of("\r\n") != std::string::npos || nome.empty()) continue;
        cabecalhos.reset(curl_slist_append(cabecalhos.release(), (nome + ": " + valor).c_str()));
    }
    Transferencia t{curl.get(), opcoes, receptor};
    char erro[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // `endereco_seguro` saw just the first address; this keeps a redirect from leading to another
    // protocol.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!opcoes.ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, opcoes.ca.c_str());
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opcoes.limite));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ESPERA_CONEXAO_S);
    // Less than 1 byte per second for 60 seconds ends the transfer. No total time is set, so a
    // large package may take as long as it needs while data moves.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, PARADA_S);
    // Keeps libcurl from using signals, which do not mix well with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "VelkoraCopy");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ao_receber);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    const CURLcode codigo = curl_easy_perform(c);
    // The flags are read before `codigo`: a refused block ends as a generic write error, whose
    // text would hide the reason.
    if (t.grande_demais || codigo == CURLE_FILESIZE_EXCEEDED) {
        return std::string("resposta grande demais do servidor de atualização");
    }
    if (t.recusada) return std::string("a gravação da resposta falhou");
    if (codigo != CURLE_OK) {
        std::string texto = erro[0] != '\0' ? erro : curl_easy_strerror(codigo);
        return "falha ao falar com o servidor de atualização: " + texto;
    }
    const long status = status_de(c);
    // An empty body may bring no call to `ao_receber`, so the start is announced here with a size
    // of 0.
    if (status >= 200 && status <= 299 && !t.iniciada && receptor.inicio) receptor.inicio(0);
    return status;
}

motor::Resposta<RespostaTexto, std::string> obter_texto(const std::string& url,
                                                        const OpcoesHttps& opcoes) {
    RespostaTexto r;
    Receptor receptor{nullptr, [&r](std::span<const char> bloco) {
                          r.corpo.append(bloco.data(), bloco.size());
                          return true;
                      }};
    // A status outside 2xx still counts as success here, with an empty `corpo`, so callers must
    // look at `status`.
    auto status = obter(url, opcoes, receptor);
    if (!status) return status.erro();
    r.status = *status;
    return r;
}

}  // namespace velkora::atualizador
