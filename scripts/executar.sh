#!/usr/bin/env bash
# Sets up if needed, builds, and runs the program: its window where there is a display,
# else its loopback transport, whose address then opens the page in a browser.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
programa="$raiz/build/src/velkora-copy"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${VELKORA_PONTE:-}" ]; then
  echo "Sem tela: abra no navegador o endereço da linha VELKORA_PONTE abaixo." >&2
  export VELKORA_PONTE=127.0.0.1:0
fi
exec "$programa" "$@"
