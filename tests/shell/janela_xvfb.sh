#!/usr/bin/env bash
# The native window under Xvfb: the program starts, its page loads from velkora:// and
# reports that it is ready, and the window is mapped at 1040×680 in the middle of the
# screen. The fallback show is pushed far away, so only the page can have shown it.
# A screenshot is kept in the artefacts folder.
#
#   janela_xvfb.sh <velkora-copy> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  programa=$1
  artefatos=$2
  mkdir -p "$artefatos"
  raiz=$(mktemp -d /tmp/velkora-janela-XXXXXX)
  trap 'rm -rf "$raiz"' EXIT
  for pasta in home config cache data run appdata; do mkdir -m 700 "$raiz/$pasta"; done
  export HOME=$raiz/home XDG_CONFIG_HOME=$raiz/config XDG_CACHE_HOME=$raiz/cache
  export XDG_DATA_HOME=$raiz/data XDG_RUNTIME_DIR=$raiz/run APPDATA=$raiz/appdata
  export VELKORA_ATRASO_JANELA_MS=3600000
  unset VELKORA_PONTE
  # No automatic speed test may measure a real disk: every drive gets a stored speed first.
  node "$(dirname "$0")/../e2e/velocidades_conhecidas.mjs" "$programa" "$raiz"
  # Not exec: the clean-up trap above must outlive the run.
  "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$programa" "$artefatos"
  exit
fi

programa=$2
artefatos=$3
"$programa" >"$artefatos/janela-saida.txt" 2>"$artefatos/janela-erros.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

# The main window by its name and class: the tray's fallback icon is a window named
# "Velkora Copy" too.
janela_principal() {
  xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Velkora Copy": ("velkora-copy" .*/\1/p' | head -n 1
}

# The window exists, hidden, from the start; it is mapped only once the page is ready.
# The bound only keeps a broken run from hanging.
for _ in $(seq 600); do
  if id=$(janela_principal) && [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null) &&
    grep -q "Map State: IsViewable" <<<"$info"; then
    break
  fi
  kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$artefatos/janela-erros.txt"; exit 1; }
  sleep 0.1
done
grep -q "Map State: IsViewable" <<<"$info" || { echo "the window was never shown"; exit 1; }

campo() { sed -n "s/^ *$1: *//p" <<<"$info"; }
falhas=0
confere() {
  if [ "$2" != "$3" ]; then echo "$1: $2, expected $3"; falhas=1; fi
}
confere largura "$(campo Width)" 1040
confere altura "$(campo Height)" 680
confere x "$(campo "Absolute upper-left X")" 440
confere y "$(campo "Absolute upper-left Y")" 200

# The picture is kept once the page has painted: more than the background's colours.
janela=$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
pintada=0
for _ in $(seq 100); do
  import -window "$janela" "$artefatos/janela-principal.png"
  if [ "$(identify -format %k "$artefatos/janela-principal.png")" -gt 16 ]; then pintada=1; break; fi
  sleep 0.1
done
[ "$pintada" -eq 1 ] || { echo "the page never painted"; falhas=1; }
if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
