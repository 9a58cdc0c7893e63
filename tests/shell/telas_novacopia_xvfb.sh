#!/usr/bin/env bash
# The new-copy screen and the destination chooser in the real window under Xvfb, each kept
# as a screenshot in the artefacts folder. A script run in the page (the test program's hook)
# names the window after each step: at "pronta" a second start hands the sources over, and at
# the screen it walks to the picture is taken.
#
#   telas_novacopia_xvfb.sh <velkora-copy-teste> <velkora-copy> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  teste=$1
  programa=$2
  artefatos=$3
  mkdir -p "$artefatos"
  raiz=$(mktemp -d /tmp/velkora-telas-XXXXXX)
  trap 'rm -rf "$raiz"' EXIT
  for pasta in home config cache data run appdata; do mkdir -m 700 "$raiz/$pasta"; done
  export HOME=$raiz/home XDG_CONFIG_HOME=$raiz/config XDG_CACHE_HOME=$raiz/cache
  export XDG_DATA_HOME=$raiz/data XDG_RUNTIME_DIR=$raiz/run APPDATA=$raiz/appdata
  export VELKORA_ATRASO_JANELA_MS=3600000
  unset VELKORA_PONTE
  # Sizes without data: only their counts and sizes show.
  origem="$raiz/Fotos 2026"
  mkdir -p "$origem/RAW" "$raiz/Backup"
  truncate -s 6M "$origem/IMG_0001.jpg"
  truncate -s 38M "$origem/Viagem.mp4"
  truncate -s 240K "$origem/Roteiro.pdf"
  truncate -s 25M "$origem/RAW/IMG_0001.CR3"
  node "$(dirname "$0")/../e2e/velocidades_conhecidas.mjs" "$programa" "$raiz"
  # Not exec: the clean-up trap above must outlive the run.
  "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$teste" "$artefatos" "$raiz"
  exit
fi

teste=$2
artefatos=$3
raiz=$4
falhas=0

# One start of the window per picture: the script in the page walks to `alvo` and names the
# window after it.
# The window named `nome`, or nothing once `pid` has ended. The bound only keeps a broken run
# from hanging.
esperar_janela() {
  local nome=$1 pid=$2 info
  for _ in $(seq 600); do
    if info=$(xwininfo -name "$nome" 2>/dev/null) && grep -q "Map State: IsViewable" <<<"$info"; then
      sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# One start of the window per picture.
fotografar() {
  local alvo=$1 foto=$2 janela
  local roteiro="$raiz/roteiro-$alvo.js"
  sed -e "s|__ALVO__|$alvo|" -e "s|__FAVORITO__|$raiz/Backup|" \
    "$(dirname "$0")/roteiro_novacopia.js" >"$roteiro"
  VELKORA_ROTEIRO=$roteiro "$teste" >"$artefatos/$alvo-saida.txt" 2>"$artefatos/$alvo-erros.txt" &
  local pid=$!
  # A second start before the page listens hands its sources to no one: it is made again
  # until the page has them (it names the window anew), a few times at most.
  if esperar_janela pronta "$pid" >/dev/null; then
    for _ in $(seq 10); do
      "$teste" --copiar "$raiz/Fotos 2026"
      for _ in $(seq 20); do
        xwininfo -name pronta >/dev/null 2>&1 || break 2
        sleep 0.1
      done
    done
  fi
  if janela=$(esperar_janela "$alvo" "$pid"); then
    # The window's picture lags behind the page: it is kept once two pictures in a row are
    # the same and hold more than the background's colours.
    local pintada=0 antes="" agora
    for _ in $(seq 100); do
      import -window "$janela" "$artefatos/$foto"
      agora=$(identify -format "%# %k" "$artefatos/$foto")
      if [ "$agora" = "$antes" ] && [ "${agora#* }" -gt 16 ]; then pintada=1; break; fi
      antes=$agora
      sleep 0.3
    done
    [ "$pintada" -eq 1 ] || { echo "$alvo: the window never painted"; falhas=1; }
  else
    echo "$alvo: the window never reached the screen; its windows and errors:"
    xwininfo -root -tree | grep '"' || true
    grep -v -e WARNING -e '^$' "$artefatos/$alvo-erros.txt" | tail -n 5 || true
    falhas=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

fotografar nova-copia tela-nova-copia.png
fotografar unidades tela-unidades.png
if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
