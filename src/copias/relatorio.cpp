/*
 * Turns an engine result into the JSON report and merges partial results into a total. Report
 * lists go through one helper that caps their length, while the totals come from the full vectors.
 * Nothing here locks: a caller working on a job's stored result must hold its mutex_resultado, as
 * tentar_de_novo does.
 */
#include "copias/relatorio.h"

#include <algorithm>
#include <iterator>

#include "motor/win/caminhos.h"
#include "tempo.h"

namespace velkora {

namespace {

// These texts are values in the report's JSON, so changing one changes what its reader has to
// match. The return after the switch serves a value outside the enumeration.
const char* texto_motivo(motor::MotivoPulo motivo) {
    switch (motivo) {
        case motor::MotivoPulo::identico:
            return "identico";
        case motor::MotivoPulo::jaExistia:
            return "jaExistia";
        case motor::MotivoPulo::filtro:
            return "filtro";
    }
    return "identico";
}

// Converts only the entries that fit, in their original order: of 1500 errors the first 1000 are
// listed, while totalErros still says 1500.
template <class T, class F>
vjson::Documento lista(const std::vector<T>& itens, F converter) {
    auto saida = vjson::Documento::array();
    const auto n = std::min(itens.size(), MAX_ITENS_RELATORIO);
    for (std::size_t i = 0; i < n; ++i)
        saida.push_back(converter(itens[i]));
    return saida;
}

// Moves the entries instead of copying their strings. The source keeps its length but holds
// moved-from entries, so it must not be read afterwards.
template <class T>
void anexar(std::vector<T>& destino, std::vector<T>&& origem) {
    destino.insert(destino.end(), std::make_move_iterator(origem.begin()),
                   std::make_move_iterator(origem.end()));
}

}  // namespace

vjson::Documento conflito_como_json(const motor::Conflito& c) {
    vjson::Documento d = vjson::Documento::object();
    d["origem"] = motor::caminho_exibicao(c.origem);
    d["destino"] = motor::caminho_exibicao(c.destino);
    d["tamanhoOrigem"] = c.tamanho_origem;
    d["tamanhoDestino"] = c.tamanho_destino;
    d["escritaOrigem"] = ms_unix(static_cast<std::int64_t>(c.escrita_origem));
    d["escritaDestino"] = ms_unix(static_cast<std::int64_t>(c.escrita_destino));
    return d;
}

vjson::Documento montar_relatorio(std::uint64_t id, const motor::Resultado& r) {
    vjson::Documento d = vjson::Documento::object();
    d["id"] = id;
    d["duracaoMs"] = ms_de(r.duracao);
    d["arquivosCopiados"] = r.arquivos_copiados;
    d["bytesCopiados"] = r.bytes_copiados;
    d["arquivosVerificados"] = r.verificados;
    d["renomeados"] = r.renomeados;
    d["cancelada"] = r.cancelada;
    // Sizes of the whole vectors, so a reader can tell that a list was cut by comparing its length
    // with the total.
    d["totalPulados"] = static_cast<std::uint64_t>(r.pulados.size());
    d["totalSubstituidos"] = static_cast<std::uint64_t>(r.substituidos.size());
    d["totalErros"] = static_cast<std::uint64_t>(r.erros.size());
    d["totalConflitos"] = static_cast<std::uint64_t>(r.conflitos.size());
    d["pulados"] = lista(r.pulados, [](const motor::ItemPulado& p) {
        vjson::Documento item = vjson::Documento::object();
        item["caminho"] = motor::caminho_exibicao(p.caminho);
        item["motivo"] = texto_motivo(p.motivo);
        return item;
    });
    d["substituidos"] = lista(r.substituidos, [](const motor::Caminho& c) {
        return vjson::Documento(motor::caminho_exibicao(c));
    });
    d["erros"] = lista(r.erros, [](const motor::ErroArquivo& e) {
        vjson::Documento item = vjson::Documento::object();
        item["caminho"] = motor::caminho_exibicao(e.caminho);
        // The key is present even for a failure without a destination, with null as its value.
        item["destino"] = e.destino ? vjson::Documento(motor::caminho_exibicao(*e.destino))
                                    : vjson::Documento(nullptr);
        item["mensagem"] = e.mensagem;
        return item;
    });
    d["conflitos"] = lista(r.conflitos, conflito_como_json);
    return d;
}

// Taking parcial by value lets its lists be moved out; a caller that passes std::move avoids the
// copy. New entries go after the old ones and repeats are not merged, so a file skipped in two
// runs is listed and counted twice.
void somar_resultado(motor::Resultado& total, motor::Resultado parcial) {
    total.arquivos_copiados += parcial.arquivos_copiados;
    total.bytes_copiados += parcial.bytes_copiados;
    total.verificados += parcial.verificados;
    anexar(total.substituidos, std::move(parcial.substituidos));
    anexar(total.pulados, std::move(parcial.pulados));
    anexar(total.erros, std::move(parcial.erros));
}

}  // namespace velkora
