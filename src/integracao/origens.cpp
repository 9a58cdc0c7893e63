/*
 * Reads a batch of sources from the command line, writes it as JSON and holds batches until the
 * page takes them. Taking is a one-way switch: from then on new batches are refused and the caller
 * must deliver them itself.
 */
#include "integracao/origens.h"

#include <algorithm>
#include <utility>

#include "json/escrita.h"
#include "linha_comando.h"

namespace velkora {

namespace {

bool eh_opcao(std::string_view argumento) {
    return argumento.size() >= 2 && argumento.starts_with("--");
}

}  // namespace

std::optional<LoteOrigens> ler_origens_linha_comando(const std::vector<std::string>& argumentos) {
    const auto opcoes = opcoes_linha_comando(argumentos);
    const auto opcao = std::find_if(opcoes.begin(), opcoes.end(), [](const std::string& a) {
        return a == "--copiar" || a == "--mover";
    });
    if (opcao == opcoes.end()) return std::nullopt;
    const bool uris = std::find(opcoes.begin(), opcoes.end(), "--uris") != opcoes.end();
    LoteOrigens lote{*opcao == "--copiar" ? "copiar" : "mover", {}};
    bool fim_opcoes = false;
    // A position found in `opcoes` is used in `argumentos`, so `opcoes_linha_comando` must keep
    // the positions unchanged.
    for (auto it = argumentos.begin() + (opcao - opcoes.begin()) + 1; it != argumentos.end();
         ++it) {
        // Only the first "--" is dropped; a second one is kept as a path.
        if (!fim_opcoes && *it == FIM_OPCOES) {
            fim_opcoes = true;
            continue;
        }
        if (!fim_opcoes && eh_opcao(*it)) break;
        const auto caminho = uris ? caminho_de_uri(*it) : std::nullopt;
        lote.caminhos.push_back(caminho ? *caminho : *it);
    }
    if (lote.caminhos.empty()) return std::nullopt;
    return lote;
}

void escrever_lote_origens(std::string& saida, const LoteOrigens& lote) {
    vjson::Documento d = vjson::Documento::object();
    d["modo"] = lote.modo;
    d["caminhos"] = lote.caminhos;
    saida += vjson::escrever(d, vjson::Forma::compacta);
}

OrigensPendentes::OrigensPendentes(std::optional<LoteOrigens> inicial) {
    if (inicial) lotes_.push_back(std::move(*inicial));
}

bool OrigensPendentes::guardar_se_nao_tomadas(LoteOrigens lote) {
    // The test and the insertion share one lock with `tomar`, so a batch is either among those
    // taken or refused, never stranded in between.
    std::lock_guard trava(mutex_);
    if (tomadas_) return false;
    lotes_.push_back(std::move(lote));
    return true;
}

std::vector<LoteOrigens> OrigensPendentes::tomar() {
    std::lock_guard trava(mutex_);
    // Set even when nothing was pending, since it records that the page has asked.
    tomadas_ = true;
    return std::exchange(lotes_, {});
}

}  // namespace velkora
