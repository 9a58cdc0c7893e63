#!/usr/bin/env bash
# About in the native window under Xvfb: the test program runs a script in its page that
# presses "Sobre" in the sidebar and, once the modal lists the news of 1.0.0, names the
# window after it. The picture is kept in the artefacts folder.
#
#   sobre_xvfb.sh <velkora-copy-teste> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  mkdir -p "$2"
  export VELKORA_ATRASO_JANELA_MS=3600000
  unset VELKORA_PONTE
  exec "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$1" "$2"
fi

programa=$2
artefatos=$3
raiz=$(mktemp -d /tmp/velkora-sobre-XXXXXX)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi; rm -rf "$raiz"' EXIT
for pasta in home config cache data run appdata; do mkdir -m 700 "$raiz/$pasta"; done
export HOME=$raiz/home XDG_CONFIG_HOME=$raiz/config XDG_CACHE_HOME=$raiz/cache
export XDG_DATA_HOME=$raiz/data XDG_RUNTIME_DIR=$raiz/run APPDATA=$raiz/appdata
# No automatic speed test may measure a real disk: every drive gets a stored speed first.
node "$(dirname "$0")/../e2e/velocidades_conhecidas.mjs" "$programa" "$raiz"

cat >"$raiz/roteiro.js" <<'JS'
(function () {
  const passo = () => {
    const dialogo = document.querySelector('[role="dialog"]');
    if (dialogo && dialogo.querySelectorAll('li').length >= 5) {
      document.title = 'velkora-sobre';
      return;
    }
    // "Sobre" is the sidebar's last item.
    const itens = document.querySelectorAll('button.lateral-item');
    if (itens.length && !dialogo) itens[itens.length - 1].click();
    setTimeout(passo, 100);
  };
  passo();
})();
JS
export VELKORA_ROTEIRO=$raiz/roteiro.js

"$programa" >"$artefatos/sobre-saida.txt" 2>"$artefatos/sobre-erros.txt" &
pid=$!
# The bound only keeps a broken run from hanging.
info=
for _ in $(seq 600); do
  if info=$(xwininfo -name "velkora-sobre" 2>/dev/null) && grep -q "Map State: IsViewable" <<<"$info"; then
    break
  fi
  kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$artefatos/sobre-erros.txt"; exit 1; }
  sleep 0.1
done
grep -q "Map State: IsViewable" <<<"$info" || { echo "About never showed its news in the window"; exit 1; }
janela=$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
# Kept once the window has painted the modal: far more than the background's colours. The
# modal's entrance and the fonts settle first.
pintada=0
for _ in $(seq 100); do
  sleep 0.2
  import -window "$janela" "$artefatos/sobre.png"
  if [ "$(identify -format %k "$artefatos/sobre.png")" -gt 64 ]; then pintada=1; break; fi
done
sleep 1
import -window "$janela" "$artefatos/sobre.png"
[ "$pintada" -eq 1 ] || { echo "About was never painted"; exit 1; }
tamanho=$(identify -format %wx%h "$artefatos/sobre.png")
if [ "$tamanho" != "1040x680" ]; then echo "size: $tamanho, expected 1040x680"; exit 1; fi
echo "1 passed, 0 failed"
