/*
 * Reads a file in 65536-byte blocks into a local string and gives it to the caller only once all
 * of it has passed the UTF-8 check.
 */
#include "arquivo_texto.h"

#include "json/utf8.h"
#include "motor/win/erros.h"
#include "motor/win/win.h"

std::optional<std::string> ler_arquivo_utf8(const std::string& caminho, std::string& texto) {
    // A named pipe among the files must not hold the caller until a writer comes.
    auto arquivo = motor::Arquivo::abrir(caminho, {.nao_bloquear = true});
    if (!arquivo) return motor::texto_erro_windows(arquivo.erro());
    std::string lido;
    std::uint8_t bloco[65536];
    for (;;) {
        auto n = arquivo->ler(bloco, sizeof bloco);
        if (!n) return motor::texto_erro_windows(n.erro());
        lido.append(reinterpret_cast<const char*>(bloco), *n);
        // A block that is not full ends the loop.
        if (*n < sizeof bloco) break;
    }
    if (!vjson::utf8_valido(lido)) return std::string("stream did not contain valid UTF-8");
    // Earlier failures return before this, leaving `texto` unchanged.
    texto = std::move(lido);
    return std::nullopt;
}
