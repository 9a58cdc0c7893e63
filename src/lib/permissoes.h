// What the page may ask of the shell's own services ("plugin:<group>|<command>"):
// one fixed table for window "main" showing the program's own page. The
// program's own commands (no "plugin:" prefix) are not governed by it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkora {

inline constexpr std::string_view PREFIXO_SERVICO = "plugin:";

// The allowed command names, in byte order.
std::span<const std::string_view> comandos_permitidos();

// Empty when the call may go on; otherwise the refusal, "Command <nome> not
// allowed by ACL".
std::optional<std::string> verificar_permissao(std::string_view nome, std::string_view janela,
                                               bool conteudo_local);

// The opener's scope: mailto:, tel:, http:// and https:// addresses only.
bool url_permitida(std::string_view url);

}  // namespace velkora
