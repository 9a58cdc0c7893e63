// Whole files read and written as text, with the system's own messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The whole file, which must be UTF-8 ("stream did not contain valid UTF-8").
// Gives the error text on failure.
std::optional<std::string> ler_arquivo_utf8(const std::string& caminho, std::string& texto);
// Creates the file or cuts an existing one to nothing, then writes it whole.
std::optional<std::string> escrever_arquivo(const std::string& caminho, std::string_view conteudo);
