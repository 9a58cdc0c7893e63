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

struct Leitura {
    std::optional<LoteOrigens> lote;
    std::vector<std::string> avisos;
};

// One walk over the arguments after the program's name. Options may come in
// any order around the paths: only "--" ends them, and "--projeto" takes the
// argument after it unless that is an option. A path goes to the batch of the
// last "--copiar" or "--mover" before it; one of the other mode than the
// batch's, and the paths after it, are not used, and neither are paths before
// any: each of those is said.
Leitura ler(const std::vector<std::string>& argumentos) {
    const auto opcoes = opcoes_linha_comando(argumentos);
    const bool uris = std::find(opcoes.begin(), opcoes.end(), "--uris") != opcoes.end();
    Leitura leitura;
    enum class Destino { nenhum, lote, descarte } destino = Destino::nenhum;
    std::string descartada;
    bool fim_opcoes = false;
    for (std::size_t i = 1; i < argumentos.size(); ++i) {
        const std::string& argumento = argumentos[i];
        if (!fim_opcoes) {
            if (argumento == FIM_OPCOES) {
                fim_opcoes = true;
                continue;
            }
            if (argumento == "--copiar" || argumento == "--mover") {
                const std::string modo = argumento.substr(2);
                if (!leitura.lote) leitura.lote = LoteOrigens{modo, {}};
                if (leitura.lote->modo == modo) {
                    destino = Destino::lote;
                } else {
                    leitura.avisos.push_back("\"" + argumento +
                                             "\" ignorado: esta partida já é de --" +
                                             leitura.lote->modo);
                    destino = Destino::descarte;
                    descartada = argumento;
                }
                continue;
            }
            if (argumento == "--projeto") {
                if (i + 1 < argumentos.size() && !eh_opcao(argumentos[i + 1])) ++i;
                continue;
            }
            if (eh_opcao(argumento)) continue;
        }
        if (destino == Destino::lote) {
            const auto caminho = uris ? caminho_de_uri(argumento) : std::nullopt;
            leitura.lote->caminhos.push_back(caminho ? *caminho : argumento);
        } else if (destino == Destino::descarte) {
            leitura.avisos.push_back("\"" + argumento + "\" ignorado: segue " + descartada);
        } else {
            leitura.avisos.push_back("\"" + argumento +
                                     "\" ignorado: não segue --copiar nem --mover");
        }
    }
    if (leitura.lote && leitura.lote->caminhos.empty()) leitura.lote.reset();
    return leitura;
}

}  // namespace

std::optional<LoteOrigens> ler_origens_linha_comando(const std::vector<std::string>& argumentos) {
    return ler(argumentos).lote;
}

std::vector<std::string> avisos_linha_comando(const std::vector<std::string>& argumentos) {
    return ler(argumentos).avisos;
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
