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
  exec "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$programa" "$artefatos"
fi

programa=$2
artefatos=$3
raiz=$RAIZ_TESTE
"$programa" >"$artefatos/telas-copia-saida.txt" 2>"$artefatos/telas-copia-erros.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

falhas=0
# Waits for the page to reach a stop, keeps the window's picture once painted, lets it go on.
# The bound only keeps a broken run from hanging.
fotografar() {
  local parada=$1 arquivo="$artefatos/$2" janela=""
  for _ in $(seq 900); do
    if janela=$(xwininfo -name "vk:$parada" 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') &&
      [ -n "$janela" ]; then
      break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$artefatos/telas-copia-erros.txt"; exit 1; }
    sleep 0.1
  done
  [ -n "$janela" ] || { echo "the page never reached $parada"; exit 1; }
  local pintada=0
  for _ in $(seq 50); do
    sleep 0.2
    import -window "$janela" "$arquivo"
    if [ "$(identify -format %k "$arquivo")" -gt 16 ]; then pintada=1; break; fi
  done
  if [ "$pintada" -eq 1 ]; then
    echo "$parada: $(identify -format '%wx%h' "$arquivo")"
  else
    echo "$parada: the window never painted"
    falhas=1
  fi
  touch "$raiz/sinais/$parada"
}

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
