// The folder that holds the program's state files: $APPDATA/VelkoraCopy when
// APPDATA holds an absolute path, else ${XDG_CONFIG_HOME:-~/.config}/VelkoraCopy
// (the system layer's PastaUsuario::aplicativos).
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PastaDados {
    std::optional<std::string> caminho;  // set when the folder is there
    std::string erro;                    // why it is not, otherwise
    std::string pedida;                  // the folder asked for, once a base is known
};

// The data folder, or `subpasta` inside it, created with any missing parents
// (mode 0700) when absent.
PastaDados pasta_dados(std::string_view subpasta = {});
