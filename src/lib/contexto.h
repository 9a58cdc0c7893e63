// The configuration the program is built with (config/aplicacao.json.in): its
// identity, its one window and the updater's settings, compiled in as text
// and read once at start, before the shell builds anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/paginas.h"
#include "motor/win/win.h"

namespace velkora {

struct ConfiguracaoJanela {
    std::string label;
    std::string url;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool center = false;
    bool visible = true;
    bool decorations = true;
    bool resizable = true;
    bool drag_drop = true;
    std::uint32_t background_rgb = 0;  // 0xRRGGBB, opaque
};

struct ConfiguracaoAtualizador {
    std::vector<std::string> endpoints;
    std::string pubkey;
    std::string install_mode;
    std::vector<std::string> installer_args;
};

struct Pacote {
    std::string nome;
    std::string versao;
    std::string autores;
    std::string descricao;
};

// A default window icon: RGBA, 4 bytes a pixel, top row first.
struct Icone {
    int largura = 0;
    int altura = 0;
    std::vector<unsigned char> rgba;
};

struct Contexto {
    std::string produto;
    std::string identificador;
    Pacote pacote;
    std::vector<ConfiguracaoJanela> janelas;
    ConfiguracaoAtualizador atualizador;
    std::optional<Icone> icone;
    const TabelaPaginas* paginas = nullptr;

    const ConfiguracaoJanela* janela(std::string_view label) const;
};

// The context without its icon, from the configuration text and the page table.
// Fails with the reader's message.
motor::Resposta<Contexto, std::string> ler_contexto(std::string_view texto,
                                                    const TabelaPaginas& paginas);

}  // namespace velkora
