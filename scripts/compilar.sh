#!/usr/bin/env bash
# Configures and builds into build/ (Ninja when present).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
gerador=()
command -v ninja >/dev/null && gerador=(-G Ninja)
if [ ! -f "$raiz/build/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$raiz/build" "${gerador[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$raiz/build" -j "$(nproc)"
