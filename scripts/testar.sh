#!/usr/bin/env bash
# Sets up if needed, builds (Linux and the Windows build), and runs every test:
# the Windows build's under Wine.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
"$raiz/scripts/compilar_windows.sh"
cd "$raiz/build"
ctest --output-on-failure -j "$(nproc)"
"$raiz/scripts/testar_windows.sh"
cd "$raiz/ui"
npm test
