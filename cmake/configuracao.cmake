# The application's configuration and the page's permission table, fixed at build
# time from config/ into generated sources of the core library. The page's own files
# are cmake/paginas.cmake's.

set(VELKORA_SERVIDOR_ATUALIZACAO "" CACHE STRING
  "Address of the update server (https://…); empty builds a program that finds no updates")
set(VELKORA_CHAVE_ATUALIZACAO "" CACHE STRING
  "The updater's minisign public key, base64 (152 characters)")

set(GERADO ${PROJECT_BINARY_DIR}/gerado)
set(CONFIG ${PROJECT_SOURCE_DIR}/config)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CONFIG}/permissoes.json ${CONFIG}/aplicacao.json.in ${CONFIG}/icons/128x128.png)

# Permission table: every "plugin:<group>|<command>" name, in byte order.
file(READ ${CONFIG}/permissoes.json PERMISSOES_JSON)
string(JSON PERMISSOES_JANELA GET "${PERMISSOES_JSON}" janela)
string(JSON PERMISSOES_GRUPOS LENGTH "${PERMISSOES_JSON}" comandos)
set(PERMITIDOS)
math(EXPR ULTIMO_GRUPO "${PERMISSOES_GRUPOS} - 1")
foreach(g RANGE ${ULTIMO_GRUPO})
  string(JSON grupo MEMBER "${PERMISSOES_JSON}" comandos ${g})
  string(JSON quantos LENGTH "${PERMISSOES_JSON}" comandos ${grupo})
  math(EXPR ultimo "${quantos} - 1")
  foreach(c RANGE ${ultimo})
    string(JSON comando GET "${PERMISSOES_JSON}" comandos ${grupo} ${c})
    list(APPEND PERMITIDOS "plugin:${grupo}|${comando}")
  endforeach()
endforeach()
list(SORT PERMITIDOS COMPARE STRING)
set(PERMITIDOS_CPP "")
foreach(nome IN LISTS PERMITIDOS)
  string(APPEND PERMITIDOS_CPP "    \"${nome}\",\n")
endforeach()
string(JSON quantos LENGTH "${PERMISSOES_JSON}" escopoAbridor)
math(EXPR ultimo "${quantos} - 1")
set(ESCOPO_CPP "")
foreach(i RANGE ${ultimo})
  string(JSON padrao GET "${PERMISSOES_JSON}" escopoAbridor ${i})
  string(REGEX REPLACE "\\*$" "" prefixo "${padrao}")
  string(APPEND ESCOPO_CPP "    \"${prefixo}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${GERADO}/lib/permissoes_geradas.h CONTENT
"// Generated from config/permissoes.json. Do not edit.
#pragma once

#include <array>
#include <string_view>

namespace velkora::gerado {

inline constexpr std::string_view JANELA_PERMITIDA = \"${PERMISSOES_JANELA}\";

inline constexpr auto PERMITIDOS = std::to_array<std::string_view>({
${PERMITIDOS_CPP}});

// URL prefixes the opener may open.
inline constexpr auto ESCOPO_ABRIDOR = std::to_array<std::string_view>({
${ESCOPO_CPP}});

}  // namespace velkora::gerado
")

# Application configuration and the default window icon.
configure_file(${CONFIG}/aplicacao.json.in ${GERADO}/aplicacao.json @ONLY)
file(READ ${GERADO}/aplicacao.json CONFIGURACAO_JSON)
file(READ ${CONFIG}/icons/128x128.png ICONE_HEX HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ICONE_CPP "${ICONE_HEX}")
file(CONFIGURE OUTPUT ${GERADO}/configuracao_gerada.cpp CONTENT
"// Generated from config/. Do not edit.
#include \"embutido.h\"

namespace velkora {

namespace {

constexpr unsigned char ICONE[] = {${ICONE_CPP}};

}  // namespace

std::string_view texto_configuracao() {
    return R\"json(${CONFIGURACAO_JSON})json\";
}

std::span<const unsigned char> icone_padrao_png() {
    return ICONE;
}

}  // namespace velkora
")
