#include "velocidades/armazenamento.h"

#include <array>

#include "arquivo_texto.h"
#include "escrita_atomica.h"
#include "json/escrita.h"
#include "json/utf8.h"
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

MapaVelocidades carregar_velocidades() {
    const auto caminho = caminho_velocidades();
    if (!caminho) return {};
    std::string texto;
    if (ler_arquivo_utf8(*caminho, texto)) return {};
    return ler_velocidades(texto).value_or(MapaVelocidades{});
}

void registrar_velocidade(const std::string& serie, const VelocidadeDto& velocidade) {
    MapaVelocidades mapa = carregar_velocidades();
    mapa[serie] = velocidade;
    const auto caminho = caminho_velocidades();
    if (!caminho) return;
    // Whether the write took is not the test's concern: its reply stands.
    static_cast<void>(escrever_atomico(
        *caminho, vjson::escrever(velocidades_como_json(mapa), vjson::Forma::bonita)));
}

}  // namespace velkora
