#!/usr/bin/env bash
# Sets up if needed, builds, and runs the program.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
echo "Built. Run the tests with: scripts/testar.sh"
