#include "copias/relatorio_csv.h"

#include "escrita_atomica.h"
#include "motor/win/caminhos.h"
#include "tempo.h"

namespace velkora {

namespace {

constexpr std::string_view FIM_LINHA = "\r\n";

// Wording for people reading the sheet, separate from the keys that the JSON report uses for the
// same reasons.
std::string_view motivo(motor::MotivoPulo m) {
    switch (m) {
        case motor::MotivoPulo::identico:
            return "idêntico ao destino";
        case motor::MotivoPulo::jaExistia:
            return "já existia no destino";
        case motor::MotivoPulo::filtro:
            return "filtrado";
    }
    return "filtrado";
}

std::string caminho(const motor::Caminho& c) {
    return aspas_csv(motor::caminho_exibicao(c));
}

// Reads like "12 copiados, 3400 bytes, 12 verificados, 850 ms", with ", cancelada" added for a
// cancelled job.
std::string resumo(const motor::Resultado& r) {
    return std::to_string(r.arquivos_copiados) + " copiados, " + std::to_string(r.bytes_copiados) +
           " bytes, " + std::to_string(r.verificados) + " verificados, " +
           std::to_string(ms_de(r.duracao)) + " ms" + (r.cancelada ? ", cancelada" : "");
}

}  // namespace

std::string aspas_csv(std::string_view texto) {
    std::string saida = "\"";
    // Only the first character decides, and the quotes alone would not stop a formula. The text
    // =a"b comes out as "'=a""b".
    if (!texto.empty() &&
        std::string_view("=+-@\t\r").find(texto.front()) != std::string_view::npos) {
        saida += '\'';
    }
    for (const char c : texto) {
        if (c == '"') saida += '"';
        saida += c;
    }
    saida += '"';
    return saida;
}

std::string montar_csv(const motor::Resultado& r) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; without it
    // accented letters may be misread.
    std::string csv = "\xEF\xBB\xBF";
    // Fields are joined as given, so a caller must pass through aspas_csv whatever may hold a
    // semicolon, a quote or a line break. The bare ones are fixed texts or empty.
    const auto linha = [&csv](std::string_view situacao, std::string_view arquivo,
                              std::string_view destino, std::string_view detalhe) {
        csv.append(situacao).append(";").append(arquivo).append(";").append(destino);
        csv.append(";").append(detalhe).append(FIM_LINHA);
    };
    linha("Situação", "Arquivo", "Destino", "Detalhe");
    for (const auto& e : r.erros)
        linha("Erro", caminho(e.caminho), e.destino ? caminho(*e.destino) : aspas_csv(""),
              aspas_csv(e.mensagem));
    for (const auto& c : r.conflitos)
        linha("Conflito não resolvido", caminho(c.origem), caminho(c.destino), "");
    for (const auto& p : r.pulados)
        linha("Pulado", caminho(p.caminho), "", aspas_csv(motivo(p.motivo)));
    // A replaced file is known only by its destination path, so the Arquivo column stays empty to
    // keep four columns.
    for (const auto& s : r.substituidos)
        linha("Substituído", "", caminho(s), "");
    linha("Resumo", "", "", aspas_csv(resumo(r)));
    return csv;
}

Resposta exportar_relatorio(const App&, Copias& copias, const vjson::Valor& argumentos) {
    constexpr const char* COMANDO = "exportar_relatorio";
    std::uint64_t id = 0;
    std::string destino;
    if (auto recusa = ler_chave(argumentos, COMANDO, "id", id)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "caminho", destino)) return *recusa;
    const auto copia = buscar_copia(copias, id);
    if (!copia) return Recusa{copia.erro()};
    // Held through the write: nothing changes the result meanwhile.
    return (*copia)->com_resultado([&](const auto& resultado) -> Resposta {
        if (!resultado) return Recusa{COPIA_NAO_TERMINOU};
        // A failed export must leave no half-written report, and a report already there intact.
        if (auto erro = escrever_atomico(destino, montar_csv(*resultado), 0666)) {
            return Recusa{*erro};
        }
        return nulo();
    });
}

std::vector<Comando> comandos_relatorio_csv() {
    return {{"exportar_relatorio", Execucao::sincrona, com_estados<Copias>(exportar_relatorio)}};
}

}  // namespace velkora
