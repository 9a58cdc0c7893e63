# The page's build compressed into a table of the program, served by the shell.
# The page's files: the page's build when there is one, else a placeholder page.
set(PAGINA_DIST ${PROJECT_SOURCE_DIR}/ui/dist)
# Globbed even while absent, so that a page built later is picked up.
file(GLOB_RECURSE PAGINA_ARQUIVOS CONFIGURE_DEPENDS ${PAGINA_DIST}/*)
if(NOT EXISTS ${PAGINA_DIST}/index.html)
  message(WARNING "ui/dist has no page build (npm ci && npm run build in ui/): "
    "the program carries a placeholder page")
  set(PAGINA_DIST ${CONFIG}/pagina-reserva)
  file(GLOB_RECURSE PAGINA_ARQUIVOS CONFIGURE_DEPENDS ${PAGINA_DIST}/*)
endif()
add_executable(gerar_paginas ${PROJECT_SOURCE_DIR}/ferramentas/gerar_paginas.cpp)
target_link_libraries(gerar_paginas PRIVATE PkgConfig::BROTLIENC)
add_custom_command(OUTPUT ${GERADO}/paginas_geradas.cpp
  COMMAND gerar_paginas ${PAGINA_DIST} ${GERADO}/paginas_geradas.cpp
  DEPENDS gerar_paginas ${PAGINA_ARQUIVOS}
  COMMENT "Compressing the page's files")
add_library(velkora_paginas STATIC ${GERADO}/paginas_geradas.cpp)
target_include_directories(velkora_paginas PUBLIC ${PROJECT_SOURCE_DIR}/src)
