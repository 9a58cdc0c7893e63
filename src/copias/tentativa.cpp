#include "copias/tentativa.h"

#include <algorithm>

#include "copias/relatorio.h"
#include "motor/executar.h"
#include "motor/win/caminhos.h"
#include "motor/win/win.h"

namespace velkora {

namespace {

constexpr const char* COMANDO = "tentar_de_novo";

bool nada_registrado(const motor::Resultado& r) {
    return r.arquivos_copiados == 0 && r.substituidos.empty() && r.pulados.empty() &&
           r.erros.empty();
}

// Folds a retry of `origem` into the stored result: a success removes the
// file's failures, a new failure renews the message of its first one.
void corrigir(motor::Resultado& guardado, motor::Resultado parcial, const std::string& origem) {
    auto falhas = std::move(parcial.erros);
    parcial.erros.clear();
    const auto da_origem = [&origem](const motor::ErroArquivo& e) {
        return motor::caminho_exibicao(e.caminho) == origem;
    };
    if (falhas.empty()) std::erase_if(guardado.erros, da_origem);
    somar_resultado(guardado, std::move(parcial));
    if (!falhas.empty()) {
        const auto it = std::find_if(guardado.erros.begin(), guardado.erros.end(), da_origem);
        if (it != guardado.erros.end()) it->mensagem = falhas.front().mensagem;
    }
}

// The report shows paths in display form, in which a name that is not valid
// UTF-8 no longer names the file: the failure shown so gives its real paths.
// Texts that show no failure are taken as the paths themselves.
motor::ParCopia par_da_falha(const motor::Resultado& resultado, const std::string& origem,
                             const std::string& destino) {
    for (const auto& e : resultado.erros) {
        if (e.destino && motor::caminho_exibicao(e.caminho) == origem &&
            motor::caminho_exibicao(*e.destino) == destino) {
            return {e.caminho, *e.destino};
        }
    }
    return {origem, destino};
}

// Whether the destination was changed at or after `inicio` (a file time),
// give or take the coarse tick of the system's file times: a file written
// just before counts as written since.
bool posto_desde(const motor::Caminho& destino, std::int64_t inicio) {
    constexpr std::int64_t FOLGA = FOLGA_TENTATIVA_MS * 10'000;
    const auto longo = motor::caminho_longo(destino);
    if (!longo) return false;
    const auto info = motor::ler_informacao(*longo, motor::Links::nao_seguir);
    return info && static_cast<std::int64_t>(info->alteracao) >= inicio - FOLGA;
}

}  // namespace

Resposta tentar_de_novo(const App& app, Copias& copias, const vjson::Valor& argumentos) {
    std::uint64_t id = 0;
    std::string origem;
    std::string destino;
    if (auto recusa = ler_chave(argumentos, COMANDO, "id", id)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "origem", origem)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "destino", destino)) return *recusa;
    auto encontrada = buscar_copia(copias, id);
    if (!encontrada) return Recusa{encontrada.erro()};
    const std::shared_ptr<Copia> copia = *encontrada;
    // A running job has no result to correct yet: copying now would only
    // lose what the copy did.
    const auto da_falha = copia->com_resultado([&](const auto& resultado) {
        return resultado ? std::optional(par_da_falha(*resultado, origem, destino)) : std::nullopt;
    });
    if (!da_falha) return Recusa{RELATORIO_INDISPONIVEL};
    const motor::ParCopia par = *da_falha;

    motor::Opcoes opcoes = copia->opcoes;
    opcoes.seJaExistir = motor::SeJaExistir::substituir;
    // What the job found at the destination is replaced; a file put there
    // since, by another of the job's items whose source a move may have
    // deleted, is kept, and the retried one takes a free name beside it.
    if (posto_desde(par.destino, copia->inicio)) {
        opcoes.seJaExistir = motor::SeJaExistir::manterAmbos;
        opcoes.retomarDesde.reset();
    }
    auto tarefa = app->pool().executar([copia, opcoes, par] {
        return motor::executar_lista({par}, opcoes, std::make_shared<motor::Progresso>(),
                                     copia->controle);
    });
    auto parcial = aguardar_tarefa(std::move(tarefa));
    if (!parcial) return Recusa{parcial.erro()};

    return copia->com_resultado([&](auto& resultado) -> Resposta {
        // A run that recorded nothing (a cancelled job's) settles nothing.
        if (!nada_registrado(*parcial)) corrigir(*resultado, std::move(*parcial), origem);
        return montar_relatorio(id, *resultado);
    });
}

}  // namespace velkora
