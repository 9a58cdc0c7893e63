#!/usr/bin/env bash
# Cross-builds the engine, its driver, the application core and their tests for
# 64-bit Windows into build-win/ (mingw-w64; the desktop shell is not part of it).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

gerador=()
command -v ninja >/dev/null && gerador=(-G Ninja)
# Warnings are errors here as in the Linux build.
if [ ! -f "$raiz/build-win/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$raiz/build-win" "${gerador[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64.cmake" -DVELKORA_AVISOS_COMO_ERROS=ON
elif ! grep -q '^VELKORA_AVISOS_COMO_ERROS:BOOL=ON$' "$raiz/build-win/CMakeCache.txt"; then
  cmake -S "$raiz" -B "$raiz/build-win" -DVELKORA_AVISOS_COMO_ERROS=ON
fi
cmake --build "$raiz/build-win" -j "$(nproc)"
