// Values of desktop entry files (launchers, autostart entries, the file
// managers' menu entries), written so that nothing in a name or a path can end
// a line or add an argument.
#pragma once

#include <string>
#include <string_view>

namespace velkora {

// A string value: backslash, line feed, carriage return and tab escaped, and a
// blank at the start kept.
std::string valor_texto(std::string_view texto);

// One argument of Exec, quoted: inside the quotes ", `, $ and \ take a
// backslash, % is doubled for the field codes, and the string escapes apply
// on top of that.
std::string argumento_exec(std::string_view argumento);

// The program part of an Exec that starts `exe`: its quoted path. GLib takes
// the program's path before undoing the "%%" of a literal "%" and refuses an
// entry whose program it cannot find, so a path holding "%" is started through
// /bin/sh, whose own path has none, with the path as an argument.
std::string programa_exec(std::string_view exe);

}  // namespace velkora
