// Whole files read as text; a failure comes in the program's own words.
#pragma once

#include <optional>
#include <string>

// The whole file, which must be UTF-8 ("stream did not contain valid UTF-8").
// Gives the error text on failure.
std::optional<std::string> ler_arquivo_utf8(const std::string& caminho, std::string& texto);
