#!/usr/bin/env bash
# The copy's screens in the real window under Xvfb: the test program resumes an interrupted copy
# of a real temporary tree, driven by telas_copia_roteiro.js inside its page, and pictures of
# the progress screen, the mini window and the report are kept in the artefacts folder.
#
#   telas_copia_xvfb.sh <velkora-copy-teste> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  programa=$1
  artefatos=$2
  mkdir -p "$artefatos"
  raiz=$(mktemp -d /tmp/velkora-telas-XXXXXX)
  trap 'rm -rf "$raiz"' EXIT
  for pasta in home config cache data run appdata sinais; do mkdir -m 700 "$raiz/$pasta"; done
  export HOME=$raiz/home XDG_CONFIG_HOME=$raiz/config XDG_CACHE_HOME=$raiz/cache
  export XDG_DATA_HOME=$raiz/data XDG_RUNTIME_DIR=$raiz/run APPDATA=$raiz/appdata
  export VELKORA_ENERGIA_REGISTRO=$raiz/energia.txt VELKORA_DIALOGOS=$raiz/dialogos.txt
  unset VELKORA_PONTE
  # No automatic speed test may measure a real disk: every drive gets a stored speed first.
  node "$(dirname "$0")/../e2e/velocidades_conhecidas.mjs" "$programa" "$raiz"

  # The tree, and the journal of a copy of it that "did not finish". Its start lies in the
  # future, so nothing at the destination counts as already copied.
  mkdir -p "$raiz/origem/fotos/2024" "$raiz/destino"
  head -c $((48 << 20)) /dev/zero >"$raiz/origem/fotos/2024/video.mov"
  for n in 1 2 3 4 5; do echo "nota $n" >"$raiz/origem/fotos/nota-$n.txt"; done
  mkdir -m 700 -p "$raiz/appdata/VelkoraCopy/tarefas"
  cat >"$raiz/appdata/VelkoraCopy/tarefas/c1000.json" <<JSON
{"id": "c1000", "inicio": 157469184000000000, "inicioMs": 1000,
 "pedido": {"nome": "origem", "bytesTotal": $(((48 << 20) + 35)), "arquivosTotal": 6,
  "origens": ["$raiz/origem"], "destino": "$raiz/destino", "modo": "copiar",
  "seJaExistir": "perguntar", "verificar": true, "manterDatas": true, "ignorarOcultos": false,
  "limiteVelocidade": $((2 << 20))}}
JSON
  chmod 600 "$raiz/appdata/VelkoraCopy/tarefas/c1000.json"
  { echo "window.__RAIZ_VELKORA = $(printf '%s' "$raiz" | python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))');"
    cat "$(dirname "$0")/telas_copia_roteiro.js"; } >"$raiz/roteiro.js"
  export VELKORA_ROTEIRO=$raiz/roteiro.js RAIZ_TESTE=$raiz
  # Not exec: the clean-up trap above must outlive the run.
  "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$programa" "$artefatos"
  exit
fi

programa=$2
artefatos=$3
raiz=$RAIZ_TESTE
# shellcheck source=fotos_roteiro.sh
source "$(dirname "$0")/fotos_roteiro.sh"
iniciar_programa "$programa" "$artefatos" telas-copia

fotografar progresso copia-progresso.png
fotografar mini copia-mini.png
fotografar relatorio copia-relatorio.png

# The mini window is the small one; the others the main window's size.
[ "$(identify -format %w "$artefatos/copia-mini.png")" -lt 500 ] || { echo "the mini window is not small"; falhas=1; }
[ "$(identify -format %w "$artefatos/copia-relatorio.png")" -ge 900 ] || { echo "the report is not in the main window"; falhas=1; }
# The copy really went through.
cmp -s "$raiz/origem/fotos/2024/video.mov" "$raiz/destino/origem/fotos/2024/video.mov" || { echo "the copy is not whole"; falhas=1; }
if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
