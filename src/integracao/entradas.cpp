#include "integracao/entradas.h"

#include "entrada_desktop.h"
#include "motor/win/sistema.h"

namespace velkora::integracao {

namespace {

constexpr std::string_view ID = "com.quorvex.velkoracopy";

struct Verbo {
    std::string_view nome;   // in the names of our files
    std::string_view opcao;  // on the command line
    std::string_view Textos::*rotulo;
};

constexpr Verbo VERBOS[] = {
    {"copiar", "--copiar", &Textos::copiar},
    {"mover", "--mover", &Textos::mover},
};

// A word for sh that stays one word whatever it holds.
std::string citado_sh(std::string_view texto) {
    std::string saida = "'";
    for (const char c : texto) {
        if (c == '\'') {
            saida += "'\\''";
        } else {
            saida.push_back(c);
        }
    }
    saida.push_back('\'');
    return saida;
}

std::string script_nautilus(std::string_view exe, const Verbo& verbo) {
    return std::string(MARCA_SCRIPT) +
           "# Nautilus starts a script in the folder it shows, with the selected items\n"
           "# relative to that folder: each goes on as an absolute path, one argument.\n"
           "for item do\n"
           "    shift\n"
           "    case $item in\n"
           "    /*) set -- \"$@\" \"$item\" ;;\n"
           "    *) set -- \"$@\" \"${PWD%/}/$item\" ;;\n"
           "    esac\n"
           "done\n"
           "exec " +
           citado_sh(exe) + " " + std::string(verbo.opcao) + " -- \"$@\"\n";
}

// A service menu's Exec follows the desktop entries' rules: %F becomes one
// argument per file, quoted by the file manager.
std::string exec_kde(std::string_view exe, const Verbo& verbo) {
    return programa_exec(exe) + " " + std::string(verbo.opcao) + " -- %F";
}

// Nemo pastes the selection into the command line as text and splits that
// with GLib's shell rules, which tabs, new lines, quotes and backslashes in a
// name survive under no quoting it offers. Their file addresses hold none of
// those (each such byte is a %XX escape), so each comes back whole between
// double quotes; the program takes them for the paths they name.
std::string exec_nemo(std::string_view exe, const Verbo& verbo) {
    return valor_texto(citado_sh(exe) + " --uris " + std::string(verbo.opcao) + " -- %U");
}

std::string acao_nemo(std::string_view rotulo, std::string_view exe, const Verbo& verbo) {
    const auto nome = valor_texto(rotulo);
    return "[Nemo Action]\n"
           "Name=" +
           nome +
           "\n"
           "Comment=" +
           nome +
           "\n"
           "Exec=" +
           exec_nemo(exe, verbo) +
           "\n"
           "Icon-Name=" +
           std::string(ID) +
           "\n"
           "Selection=notnone\n"
           "Extensions=any;\n"
           "Quote=double\n";
}

// all/all takes folders as well as files.
std::string menu_kde(std::string_view rotulo, std::string_view exe, const Verbo& verbo) {
    const std::string acao(verbo.nome);
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "MimeType=all/all;\n"
           "Actions=" +
           acao +
           ";\n"
           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "X-KDE-Priority=TopLevel\n"
           "\n"
           "[Desktop Action " +
           acao +
           "]\n"
           "Name=" +
           valor_texto(rotulo) +
           "\n"
           "Icon=" +
           std::string(ID) +
           "\n"
           "Exec=" +
           exec_kde(exe, verbo) + "\n";
}

std::string pasta_nautilus(const PastasUsuario& pastas) {
    return pastas.dados + "/nautilus/scripts/";
}

std::string arquivo_nemo(const PastasUsuario& pastas, const Verbo& verbo) {
    return pastas.dados + "/nemo/actions/" + std::string(ID) + "." + std::string(verbo.nome) +
           ".nemo_action";
}

std::string arquivo_kde(const PastasUsuario& pastas, const Verbo& verbo) {
    return pastas.dados + "/kio/servicemenus/" + std::string(ID) + "." + std::string(verbo.nome) +
           ".desktop";
}

}  // namespace

std::optional<std::string> pastas_usuario(PastasUsuario& pastas) {
    auto dados = motor::pasta_usuario(motor::PastaUsuario::dados);
    auto config = motor::pasta_usuario(motor::PastaUsuario::configuracao);
    if (!dados || !config) return "pasta pessoal não encontrada";
    pastas = {std::move(*dados), std::move(*config)};
    return std::nullopt;
}

std::vector<Entrada> entradas_menu(const PastasUsuario& pastas, const Textos& textos,
                                   std::string_view exe) {
    std::vector<Entrada> entradas;
    for (const auto& verbo : VERBOS) {
        entradas.push_back({pasta_nautilus(pastas) + std::string(textos.*verbo.rotulo),
                            script_nautilus(exe, verbo), 0755, MARCA_SCRIPT});
    }
    for (const auto& verbo : VERBOS)
        entradas.push_back(
            {arquivo_nemo(pastas, verbo), acao_nemo(textos.*verbo.rotulo, exe, verbo), 0644});
    // KDE runs a service menu of the user's only when it is executable.
    for (const auto& verbo : VERBOS)
        entradas.push_back(
            {arquivo_kde(pastas, verbo), menu_kde(textos.*verbo.rotulo, exe, verbo), 0755});
    return entradas;
}

std::vector<Remocao> remocoes_menu(const PastasUsuario& pastas) {
    std::vector<Remocao> remocoes;
    for (const auto idioma : IDIOMAS)
        for (const auto& verbo : VERBOS)
            remocoes.push_back(
                {pasta_nautilus(pastas) + std::string(textos(idioma).*verbo.rotulo), MARCA_SCRIPT});
    for (const auto& verbo : VERBOS)
        remocoes.push_back({arquivo_nemo(pastas, verbo), {}});
    for (const auto& verbo : VERBOS)
        remocoes.push_back({arquivo_kde(pastas, verbo), {}});
    return remocoes;
}

Entrada entrada_inicio(const PastasUsuario& pastas, std::string_view exe) {
    return {pastas.config + "/autostart/" + std::string(ID) + ".desktop",
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Velkora Copy\n"
            "Exec=" +
                programa_exec(exe) +
                " --bandeja\n"
                "Icon=" +
                std::string(ID) +
                "\n"
                "Terminal=false\n"
                "X-GNOME-Autostart-enabled=true\n",
            0644};
}

}  // namespace velkora::integracao
