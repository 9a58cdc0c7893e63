#!/usr/bin/env bash
# Builds the page into ui/dist/ when its sources changed, then configures and builds into
# build/ (Ninja when present).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

ui="$raiz/ui"
pagina="$ui/dist/index.html"
if [ ! -e "$pagina" ] || [ "$ui/node_modules/.package-lock.json" -nt "$pagina" ] ||
  [ -n "$(find "$ui" \( -path "$ui/node_modules" -o -path "$ui/dist" \) -prune -o -newer "$pagina" -print -quit)" ]; then
  (cd "$ui" && npm run build)
fi

gerador=()
command -v ninja >/dev/null && gerador=(-G Ninja)
# The project's own build treats warnings as errors (a user's plain CMake build does not).
if [ ! -f "$raiz/build/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$raiz/build" "${gerador[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELKORA_AVISOS_COMO_ERROS=ON
elif ! grep -q '^VELKORA_AVISOS_COMO_ERROS:BOOL=ON$' "$raiz/build/CMakeCache.txt"; then
  cmake -S "$raiz" -B "$raiz/build" -DVELKORA_AVISOS_COMO_ERROS=ON
fi
cmake --build "$raiz/build" -j "$(nproc)"
