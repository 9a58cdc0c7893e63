#include "integracao/origens.h"

#include <utility>

#include "json/escrita.h"

namespace velkora {

namespace {

bool eh_opcao(std::string_view argumento) {
    return argumento.size() >= 2 && argumento.starts_with("--");
}

}  // namespace

std::optional<LoteOrigens> ler_origens_linha_comando(const std::vector<std::string>& argumentos) {
    auto it = argumentos.begin();
    for (; it != argumentos.end(); ++it) {
        if (*it == "--copiar" || *it == "--mover") break;
    }
    if (it == argumentos.end()) return std::nullopt;
    LoteOrigens lote{*it == "--copiar" ? "copiar" : "mover", {}};
    for (++it; it != argumentos.end() && !eh_opcao(*it); ++it)
        lote.caminhos.push_back(*it);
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
    std::lock_guard trava(mutex_);
    if (tomadas_) return false;
    lotes_.push_back(std::move(lote));
    return true;
}

std::vector<LoteOrigens> OrigensPendentes::tomar() {
    std::lock_guard trava(mutex_);
    tomadas_ = true;
    return std::exchange(lotes_, {});
}

}  // namespace velkora
