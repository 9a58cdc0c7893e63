/*
 * Describes each path the page picked by joining two independent readings: the engine's recursive
 * counts, made for the whole list at once, and the attributes of the path itself, read one by one.
 * The command runs both on the pool, waits for them and turns the summaries into a JSON array in
 * the order received.
 */
#include "copias/contar_origens.h"

#include "motor/contagem.h"
#include "motor/win/caminhos.h"
#include "motor/win/win.h"
#include "nome_caminho.h"

namespace velkora {

namespace {

// With links followed; none when they cannot be read.
std::optional<motor::Informacao> atributos(const std::string& caminho) {
    // A path that cannot be put in long form ends like an unreadable one: no attributes.
    const auto longo = motor::caminho_longo(caminho);
    if (!longo) return std::nullopt;
    auto info = motor::ler_informacao(*longo, motor::Links::seguir);
    if (!info) return std::nullopt;
    return *info;
}

}  // namespace

std::vector<ResumoOrigem> resumir_origens(const std::vector<std::string>& caminhos) {
    const auto contagens = motor::contar_caminhos(caminhos);
    std::vector<ResumoOrigem> resumos;
    // Counts and paths are matched by index, so a repeated path gets a summary at each of its
    // places.
    for (std::size_t i = 0; i < contagens.size(); ++i) {
        ResumoOrigem r;
        r.caminho = caminhos[i];
        r.nome = ultimo_nome(r.caminho).value_or(r.caminho);
        const auto info = atributos(r.caminho);
        // Existing here means readable with links followed: a link whose target is gone is
        // reported as missing, and `ehPasta` is then false too.
        r.existe = info.has_value();
        r.ehPasta = info && info->tipo == motor::TipoEntrada::pasta;
        r.arquivos = contagens[i].arquivos;
        r.pastas = contagens[i].pastas;
        r.bytes = contagens[i].bytes;
        resumos.push_back(std::move(r));
    }
    return resumos;
}

vjson::Documento resumo_como_json(const ResumoOrigem& r) {
    vjson::Documento d = vjson::Documento::object();
    d["caminho"] = r.caminho;
    d["nome"] = r.nome;
    d["ehPasta"] = r.ehPasta;
    d["existe"] = r.existe;
    d["arquivos"] = r.arquivos;
    d["pastas"] = r.pastas;
    d["bytes"] = r.bytes;
    return d;
}

Resposta contar_origens(const App& app, const vjson::Valor& argumentos) {
    std::vector<std::string> caminhos;
    if (auto recusa = ler_chave(argumentos, "contar_origens", "caminhos", caminhos)) return *recusa;
    // The path list is moved into the task, so it must not be read here afterwards.
    auto resumos = aguardar_tarefa(app->pool().executar(
        [caminhos = std::move(caminhos)] { return resumir_origens(caminhos); }));
    auto lista = vjson::Documento::array();
    if (resumos) {
        for (const auto& r : *resumos)
            lista.push_back(resumo_como_json(r));
    }
    return lista;
}

std::vector<Comando> comandos_contagem() {
    return {{"contar_origens", Execucao::assincrona, contar_origens}};
}

}  // namespace velkora
