#!/usr/bin/env bash
# Sets up if needed, builds, and runs every test.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
cd "$raiz/build"
ctest --output-on-failure -j "$(nproc)"
cd "$raiz/ui"
npm test
