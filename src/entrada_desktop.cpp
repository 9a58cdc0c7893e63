#include "entrada_desktop.h"

namespace velkora {

std::string valor_texto(std::string_view texto) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        switch (texto[i]) {
            case '\\':
                saida += "\\\\";
                break;
            case '\n':
                saida += "\\n";
                break;
            case '\r':
                saida += "\\r";
                break;
            case '\t':
                saida += "\\t";
                break;
            case ' ':
                // Readers drop the blanks that begin a value.
                saida += i == 0 ? "\\s" : " ";
                break;
            default:
                saida.push_back(texto[i]);
        }
    }
    return saida;
}

// A reader undoes the string escapes before the quoting, so they are applied last here. A dollar
// sign first becomes \$ and then \\$, while 50% becomes 50%%.
std::string argumento_exec(std::string_view argumento) {
    std::string citado = "\"";
    for (const char c : argumento) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') citado.push_back('\\');
        if (c == '%') citado.push_back('%');
        citado.push_back(c);
    }
    citado.push_back('"');
    return valor_texto(citado);
}

std::string programa_exec(std::string_view exe) {
    if (exe.find('%') == std::string_view::npos) return argumento_exec(exe);
    return "/bin/sh -c " + argumento_exec("exec \"$0\" \"$@\"") + " " + argumento_exec(exe);
}

}  // namespace velkora
