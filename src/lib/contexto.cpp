/*
 * Turns the configuration text into a Contexto through the JSON reader. Each structure is
 * described by an array of fields bound to the members they fill, and the overloads of ler let the
 * reader descend into windows, package and updater. The first error a field returns ends the read,
 * and ler_contexto hands back that error in place of a half-filled context.
 */
#include "lib/contexto.h"

#include <array>
#include <charconv>

#include "json/leitura.h"

namespace velkora {

namespace {

// Turns "#1A2B3C" into 0x1A2B3C; rgb is written only after the whole text has passed.
vjson::Falha ler_cor(vjson::Fonte& f, std::uint32_t& rgb) {
    std::string texto;
    if (auto e = f.ler_string(texto)) return e;
    std::uint32_t valor = 0;
    const char* fim = texto.data() + texto.size();
    // The length is tested first, so an empty text never reaches texto[0]. from_chars must then
    // consume all six digits: "#12G456" stops at the G and is refused.
    if (texto.size() != 7 || texto[0] != '#' ||
        std::from_chars(texto.data() + 1, fim, valor, 16).ptr != fim) {
        return vjson::Erro{"invalid colour `" + texto + "`, expected #RRGGBB", std::nullopt};
    }
    rgb = valor;
    return {};
}

vjson::Falha ler_int(vjson::Fonte& f, int& v) {
    std::uint64_t n = 0;
    if (auto e = f.ler_u64(n)) return e;
    // The bound is checked on the 64-bit number, before the cast, so the value always fits an int.
    // Zero is accepted.
    if (n > 100000) return vjson::Erro{"window size out of range", std::nullopt};
    v = static_cast<int>(n);
    return {};
}

// Used for sizes so that they pass through the range check of ler_int. The field refers to v,
// which must outlive it.
vjson::Campo inteiro(std::string_view chave, int& v) {
    return {chave, vjson::Presenca::obrigatorio, [&v](vjson::Fonte& f) { return ler_int(f, v); }};
}

}  // namespace

vjson::Falha ler(vjson::Fonte& f, ConfiguracaoJanela& j) {
    using vjson::obrigatorio;
    using vjson::opcional;
    const std::array campos = {
        obrigatorio("label", j.label),
        obrigatorio("url", j.url),
        obrigatorio("title", j.title),
        inteiro("width", j.width),
        inteiro("height", j.height),
        inteiro("minWidth", j.min_width),
        inteiro("minHeight", j.min_height),
        opcional("center", j.center),
        opcional("visible", j.visible),
        opcional("decorations", j.decorations),
        opcional("resizable", j.resizable),
        opcional("dragDropEnabled", j.drag_drop),
        vjson::Campo{"backgroundColor", vjson::Presenca::obrigatorio,
                     [&j](vjson::Fonte& fonte) { return ler_cor(fonte, j.background_rgb); }},
    };
    return f.ler_estrutura("ConfiguracaoJanela", campos);
}

vjson::Falha ler(vjson::Fonte& f, Pacote& p) {
    const std::array campos = {
        vjson::obrigatorio("nome", p.nome),
        vjson::obrigatorio("autores", p.autores),
        vjson::obrigatorio("descricao", p.descricao),
    };
    return f.ler_estrutura("Pacote", campos);
}

// The install settings sit in a nested "windows" object but are flat in the struct. They are read
// into a local and moved over once the whole updater object has been read, so a failure leaves
// those two members as they were.
vjson::Falha ler(vjson::Fonte& f, ConfiguracaoAtualizador& a) {
    struct Windows {
        std::string install_mode;
        std::vector<std::string> installer_args;
    } windows;
    const std::array campos_windows = {
        vjson::obrigatorio("installMode", windows.install_mode),
        vjson::obrigatorio("installerArgs", windows.installer_args),
    };
    const std::array campos = {
        vjson::obrigatorio("endpoints", a.endpoints),
        vjson::obrigatorio("pubkey", a.pubkey),
        vjson::Campo{
            "windows", vjson::Presenca::obrigatorio,
            [&](vjson::Fonte& fonte) { return fonte.ler_estrutura("windows", campos_windows); }},
    };
    if (auto e = f.ler_estrutura("updater", campos)) return e;
    a.install_mode = std::move(windows.install_mode);
    a.installer_args = std::move(windows.installer_args);
    return {};
}

// The pointer leads into janelas and is valid only while that vector is unchanged. With a repeated
// label the first window wins; an unknown label gives null.
const ConfiguracaoJanela* Contexto::janela(std::string_view label) const {
    for (const auto& j : janelas) {
        if (j.label == label) return &j;
    }
    return nullptr;
}

motor::Resposta<Contexto, std::string> ler_contexto(std::string_view texto,
                                                    const TabelaPaginas& paginas) {
    Contexto c;
    // Only the address is kept, so the page table must outlive the context.
    c.paginas = &paginas;
    const std::array campos_plugins = {vjson::obrigatorio("updater", c.atualizador)};
    const std::array campos = {
        vjson::obrigatorio("produto", c.produto),
        vjson::obrigatorio("versao", c.pacote.versao),
        vjson::obrigatorio("identificador", c.identificador),
        vjson::obrigatorio("pacote", c.pacote),
        vjson::obrigatorio("janelas", c.janelas),
        vjson::Campo{"plugins", vjson::Presenca::obrigatorio,
                     [&](vjson::Fonte& f) { return f.ler_estrutura("plugins", campos_plugins); }},
    };
    if (auto erro = vjson::ler_texto(
            texto, [&](vjson::Fonte& f) { return f.ler_estrutura("Configuracao", campos); })) {
        return *erro;
    }
    return c;
}

}  // namespace velkora
