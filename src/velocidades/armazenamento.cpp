/*
 * Keeps the speed results as one JSON object in the data folder, keyed by drive serial. Reading
 * goes from file to text to map, and a failure on the way gives no map at all, never a partial
 * one. Saving reads the current map, changes one entry and writes everything back, so the other
 * drives' results must be loaded or set aside first.
 */
#include "velocidades/armazenamento.h"

#include <array>

#include "arquivo_texto.h"
#include "escrita_atomica.h"
#include "guardar_a_parte.h"
#include "json/escrita.h"
#include "json/utf8.h"
#include "motor/win/win.h"
#include "pasta_dados.h"

namespace velkora {

vjson::Falha ler(vjson::Fonte& fonte, VelocidadeDto& velocidade) {
    const std::array campos = {
        vjson::obrigatorio("leitura", velocidade.leitura),
        vjson::obrigatorio("gravacao", velocidade.gravacao),
        vjson::obrigatorio("quandoMs", velocidade.quandoMs),
    };
    return fonte.ler_estrutura("VelocidadeDto", campos);
}

vjson::Documento velocidade_como_json(const VelocidadeDto& v) {
    vjson::Documento d = vjson::Documento::object();
    d["leitura"] = v.leitura;
    d["gravacao"] = v.gravacao;
    d["quandoMs"] = v.quandoMs;
    return d;
}

vjson::Documento velocidades_como_json(const MapaVelocidades& mapa) {
    vjson::Documento d = vjson::Documento::object();
    for (const auto& [serie, velocidade] : mapa)
        d[serie] = velocidade_como_json(velocidade);
    return d;
}

std::optional<MapaVelocidades> ler_velocidades(std::string_view texto) {
    if (!vjson::utf8_valido(texto)) return std::nullopt;
    MapaVelocidades mapa;
    const auto erro = vjson::ler_texto(texto, [&mapa](vjson::Fonte& fonte) {
        return fonte.ler_mapa([&mapa](std::string serie, vjson::Fonte& valor) {
            VelocidadeDto velocidade;
            // An error in one entry goes up through ler_mapa and ends the parse; the half-filled
            // map is then discarded below.
            if (auto e = ler(valor, velocidade)) return e;
            mapa[std::move(serie)] = velocidade;
            return vjson::Falha{};
        });
    });
    if (erro) return std::nullopt;
    return mapa;
}

std::optional<std::string> caminho_velocidades() {
    const PastaDados pasta = pasta_dados();
    if (!pasta.caminho) return std::nullopt;
    return *pasta.caminho + "/unidades.json";
}

namespace {

// The store in the file; none when it cannot be read or parsed.
std::optional<MapaVelocidades> ler_arquivo_velocidades(const std::string& caminho) {
    std::string texto;
    // A true value here is the reader's failure, not its success.
    if (ler_arquivo_utf8(caminho, texto)) return std::nullopt;
    return ler_velocidades(texto);
}

}  // namespace

MapaVelocidades carregar_velocidades() {
    const auto caminho = caminho_velocidades();
    if (!caminho) return {};
    // Missing and broken stores look alike to this caller, which only shows the speeds;
    // registrar_velocidade has to tell them apart.
    return ler_arquivo_velocidades(*caminho).value_or(MapaVelocidades{});
}

// The read, change and rewrite take no lock, so callers must not overlap: two at once could each
// load the old map, and the later write would lose the other's entry. testar_unidade calls it
// while holding its GuardaTeste.
void registrar_velocidade(const std::string& serie, const VelocidadeDto& velocidade) {
    const auto caminho = caminho_velocidades();
    if (!caminho) return;
    MapaVelocidades mapa;
    const auto presente = motor::ler_informacao(*caminho, motor::Links::nao_seguir);
    // Only a definite "not found" starts from an empty map. Another error may hide a store that
    // exists, so that case also goes through the read, and is set aside if it fails, before the
    // write below can replace it.
    if (presente || !presente.erro().nao_encontrado()) {
        if (auto lido = ler_arquivo_velocidades(*caminho)) {
            mapa = std::move(*lido);
        } else if (!guardar_a_parte(*caminho)) {
            // The other drives' results stay where they are; this one is not kept.
            return;
        }
    }
    // Adds the serial or overwrites its older result; the other entries go back as they were
    // loaded.
    mapa[serie] = velocidade;
    // Whether the write took is not the test's concern: its reply stands.
    static_cast<void>(escrever_atomico(
        *caminho, vjson::escrever(velocidades_como_json(mapa), vjson::Forma::bonita)));
}

}  // namespace velkora
