/*
 * Writes and removes the journal files of running copies and keeps the set of those this process
 * owns. A path enters the set before its file is created and leaves it when creation fails or the
 * copy ends. Names come from a clock that never gives the same value twice in the process; clashes
 * with files already on disk are met by trying another name.
 */
#include "copias/diario.h"

#include <atomic>

#include "escrita_atomica.h"
#include "json/escrita.h"
#include "motor/win/caminhos.h"
#include "motor/win/win.h"
#include "pasta_dados.h"
#include "tempo.h"

namespace velkora {

ConjuntoDiarios DIARIOS_ATIVOS;

namespace {

// Milliseconds for journal names, strictly increasing within the process:
// two jobs starting in one millisecond get different names.
std::uint64_t proximo_ms() {
    static std::atomic<std::uint64_t> ultimo{0};
    const std::int64_t agora = ms_unix(filetime_agora());
    const std::uint64_t relogio = agora < 0 ? 0 : static_cast<std::uint64_t>(agora);
    std::uint64_t anterior = ultimo.load();
    std::uint64_t novo;
    // With the last value at 1000, a clock at 1000 gives 1001, and so does one set back to 990.
    // When another thread gets in first, the failed exchange reloads `anterior` and the value is
    // worked out again.
    do {
        novo = relogio > anterior ? relogio : anterior + 1;
    } while (!ultimo.compare_exchange_weak(anterior, novo));
    return novo;
}

// Enough to step past the journals another process wrote in the same span.
constexpr int TENTATIVAS_NOME = 1000;

}  // namespace

vjson::Documento diario_como_json(const Diario& diario) {
    vjson::Documento d = vjson::Documento::object();
    d["id"] = diario.id;
    escrever_pedido(d, diario.pedido);
    d["inicio"] = diario.inicio;
    d["inicioMs"] = diario.inicioMs;
    return d;
}

std::optional<std::string> pasta_tarefas() {
    return pasta_dados("tarefas").caminho;
}

bool ConjuntoDiarios::adicionar(const std::string& caminho) {
    std::lock_guard trava(mutex_);
    return caminhos_.insert(caminho).second;
}

void ConjuntoDiarios::remover(const std::string& caminho) {
    std::lock_guard trava(mutex_);
    caminhos_.erase(caminho);
}

bool ConjuntoDiarios::contem(const std::string& caminho) const {
    std::lock_guard trava(mutex_);
    return caminhos_.contains(caminho);
}

std::optional<std::string> gravar_diario(const PedidoCopia& pedido) {
    const auto ms = proximo_ms();
    Diario diario;
    diario.pedido = pedido;
    // A resumed copy keeps its first start here, so `inicio` can be much older than the time in
    // `id`.
    diario.inicio = pedido.retomarDesde.value_or(filetime_agora());
    diario.inicioMs = ms_unix(diario.inicio);
    const auto pasta = pasta_tarefas();
    if (!pasta) return std::nullopt;
    for (int tentativa = 0; tentativa < TENTATIVAS_NOME; ++tentativa) {
        // The first try uses the time taken on entry; each later one draws a new, higher value.
        diario.id = "c" + std::to_string(tentativa == 0 ? ms : proximo_ms());
        const auto caminho = motor::juntar(*pasta, diario.id + ".json");
        // Marked before it exists, so a listing never offers a running copy.
        if (!DIARIOS_ATIVOS.adicionar(caminho)) continue;
        const auto erro =
            criar_atomico(caminho, vjson::escrever(diario_como_json(diario), vjson::Forma::bonita));
        if (!erro) return caminho;
        // The file was not created by this job, so its path must not stay marked as running here.
        DIARIOS_ATIVOS.remover(caminho);
        // Only a name already taken is worth another try; any other error would likely repeat, so
        // the job goes without a journal.
        if (!erro->ja_existe()) return std::nullopt;
    }
    return std::nullopt;
}

void apagar_diario(const std::string& caminho) {
    DIARIOS_ATIVOS.remover(caminho);
    (void)motor::apagar(caminho);
}

}  // namespace velkora
