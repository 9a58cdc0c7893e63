/*
 * Turns the clipboard's lists of file addresses into local paths. Both formats are asked for
 * before any waiting starts, their answers gather under one mutex until both are in or the
 * deadline passes, and the first format that yields a path wins. Each text is then cut into lines,
 * and a line either decodes whole or is dropped, so one bad address does not cost its neighbours.
 */
#include "integracao/area_transferencia.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "hex.h"

namespace velkora::integracao {

namespace {

bool igual_sem_caixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // Folds ASCII letters only, so the result does not depend on the locale.
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) {
            return false;
        }
    }
    return true;
}

// The answers of both formats, shared with deliveries that may outlive the wait.
struct Respostas {
    std::mutex mutex;
    std::condition_variable chegou;
    // The outer optional tells whether the answer has come, the inner one whether the clipboard
    // had that format. Index 0 is the gnome list, 1 the URI list.
    std::array<std::optional<std::optional<std::string>>, 2> conteudo;
};

}  // namespace

std::optional<std::string> caminho_de_uri(std::string_view uri) {
    constexpr std::string_view ESQUEMA = "file:";
    if (uri.size() < ESQUEMA.size() || !igual_sem_caixa(uri.substr(0, ESQUEMA.size()), ESQUEMA))
        return std::nullopt;
    // Tested before decoding: a bare "#" starts a fragment, while a name holding one arrives as
    // "%23" and passes.
    if (uri.find('#') != std::string_view::npos) return std::nullopt;
    auto resto = uri.substr(ESQUEMA.size());
    if (resto.starts_with("//")) {
        resto.remove_prefix(2);
        const auto barra = resto.find('/');
        if (barra == std::string_view::npos) return std::nullopt;
        const auto host = resto.substr(0, barra);
        if (!host.empty() && !igual_sem_caixa(host, "localhost")) return std::nullopt;
        resto.remove_prefix(barra);
    }
    // "file:/p" reaches this without the host step; "file:p" is refused here as relative.
    if (!resto.starts_with('/')) return std::nullopt;
    std::string caminho;
    for (std::size_t i = 0; i < resto.size(); ++i) {
        if (resto[i] != '%') {
            caminho.push_back(resto[i]);
            continue;
        }
        // Both digits must be there: in "/a%4" the "%" is at 2 and the size is 4, so it is
        // refused.
        if (i + 2 >= resto.size()) return std::nullopt;
        const int alto = valor_hex(resto[i + 1]);
        const int baixo = valor_hex(resto[i + 2]);
        if (alto < 0 || baixo < 0) return std::nullopt;
        // One byte per escape: "%C3%A9" adds two bytes, which together form one UTF-8 letter.
        const char c = static_cast<char>(alto * 16 + baixo);
        if (c == '\0' || c == '/') return std::nullopt;
        caminho.push_back(c);
        i += 2;
    }
    return caminho;
}

std::vector<std::string> caminhos_de_uris(std::string_view texto) {
    std::vector<std::string> caminhos;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        auto linha = texto.substr(0, fim);
        // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would never end.
        texto = fim == std::string_view::npos ? std::string_view{} : texto.substr(fim + 1);
        if (linha.ends_with('\r')) linha.remove_suffix(1);
        if (auto caminho = caminho_de_uri(linha)) caminhos.push_back(std::move(*caminho));
    }
    return caminhos;
}

std::vector<std::string> arquivos_copiados(AreaTransferencia& area,
                                           std::chrono::milliseconds limite) {
    const auto prazo = std::chrono::steady_clock::now() + limite;
    auto respostas = std::make_shared<Respostas>();
    const std::array alvos = {ALVO_GNOME, ALVO_URIS};
    for (std::size_t i = 0; i < alvos.size(); ++i) {
        // The callback owns a share of the answers, since it may run after this function has
        // returned.
        area.pedir(alvos[i], [respostas, i](std::optional<std::string> conteudo) {
            {
                std::lock_guard trava(respostas->mutex);
                respostas->conteudo[i] = std::move(conteudo);
            }
            respostas->chegou.notify_all();
        });
    }
    // Locked only after both requests: a delivery made inside `pedir` on this thread would
    // otherwise block on its own mutex.
    std::unique_lock trava(respostas->mutex);
    respostas->chegou.wait_until(trava, prazo, [&] {
        return respostas->conteudo[0].has_value() && respostas->conteudo[1].has_value();
    });
    // The lock is still held, so a late delivery cannot change a text while it is read.
    for (const auto& conteudo : respostas->conteudo) {
        if (!conteudo || !*conteudo) continue;
        auto caminhos = caminhos_de_uris(**conteudo);
        if (!caminhos.empty()) return caminhos;
    }
    return {};
}

}  // namespace velkora::integracao
