// The shell service that tells the page where the program keeps its state
// files, so that it can show the real folders instead of a Windows path.
#pragma once

#include <optional>
#include <string_view>

#include "app/comando.h"

namespace velkora {

inline constexpr std::string_view SERVICO_PASTA_DADOS = "plugin:path|app_data_dir";

// The data folder (created when missing), or the reason it cannot be had.
// Nothing for any other name.
std::optional<Resposta> servico_pastas(std::string_view nome);

}  // namespace velkora
