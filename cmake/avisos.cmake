# Warnings in our own code only. They are errors in the project's own builds
# (scripts/compilar.sh and scripts/compilar_windows.sh, and so the CI), not in a
# user's: another compiler's new warnings, or its false positives, must not stop
# a build of a release.
option(VELKORA_AVISOS_COMO_ERROS "Treat warnings in the project's code as errors" OFF)

function(velkora_avisos alvo)
  target_compile_options(${alvo} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion)
  # GCC 12 at -O3 reports overlapping copies inside std::string's operator+
  # that cannot happen, a false positive of that release only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${alvo} PRIVATE -Wno-restrict)
  endif()
  if(VELKORA_AVISOS_COMO_ERROS)
    target_compile_options(${alvo} PRIVATE -Werror)
  endif()
endfunction()
