#!/usr/bin/env bash
# The window's own services under Xvfb: the test program runs a script in its page that
# calls them with arguments of the wrong type. Each call gets one answer, an error naming
# the argument, and the program lives on to answer the next; the window carries the
# program's icon.
#
#   servicos_janela_xvfb.sh <velkora-copy-teste>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  export VELKORA_ATRASO_JANELA_MS=3600000
  unset VELKORA_PONTE
  exec "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$1"
fi

programa=$2
raiz=$(mktemp -d /tmp/velkora-servicos-XXXXXX)
pid=
# The web view's own processes may still be writing their caches for a moment.
limpar() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  for _ in $(seq 50); do rm -rf "$raiz" 2>/dev/null && break; sleep 0.1; done
}
trap limpar EXIT
for pasta in home config cache data run appdata; do mkdir -m 700 "$raiz/$pasta"; done
export HOME=$raiz/home XDG_CONFIG_HOME=$raiz/config XDG_CACHE_HOME=$raiz/cache
export XDG_DATA_HOME=$raiz/data XDG_RUNTIME_DIR=$raiz/run APPDATA=$raiz/appdata
# No automatic speed test may measure a real disk: every drive gets a stored speed first.
node "$(dirname "$0")/../e2e/velocidades_conhecidas.mjs" "$programa" "$raiz"

cat >"$raiz/roteiro.js" <<'JS'
(async function () {
  const chamar = (cmd, args) =>
    window.webkit.messageHandlers.velkora.postMessage(JSON.stringify({ cmd, args }));
  const errados = [
    ['plugin:window|set_always_on_top', { value: 'sim' }, 'value'],
    ['plugin:window|set_resizable', { value: 1 }, 'value'],
    ['plugin:window|set_size', { size: 5 }, 'size'],
    ['plugin:window|set_size', { size: { width: 900, height: 600, unit: 3 } }, 'unit'],
    ['plugin:window|set_min_size', { size: [] }, 'size'],
    ['plugin:window|set_background_color', { color: 7 }, 'color'],
    ['plugin:window|set_drag_regions', { regions: 'todas' }, 'regions'],
    ['plugin:webview|set_webview_background_color', { color: false }, 'color'],
    ['plugin:event|listen', { event: 1, id: 1 }, 'event'],
    ['plugin:clipboard-manager|write_text', { text: ['a'] }, 'text'],
    ['plugin:notification|notify', { title: {} }, 'title'],
    ['plugin:dialog|message', { message: 'm', title: 2 }, 'title'],
    ['plugin:opener|reveal_item_in_dir', { path: 3 }, 'path'],
  ];
  const falhas = [];
  for (const [cmd, args, chave] of errados) {
    const resposta = JSON.parse(await chamar(cmd, args));
    const esperado = 'invalid args `' + chave + '` for command `' + cmd + '`: invalid type';
    if (typeof resposta.erro !== 'string' || !resposta.erro.startsWith(esperado))
      falhas.push(cmd + ' ' + JSON.stringify(resposta));
  }
  const certo = JSON.parse(await chamar('plugin:window|is_resizable', {}));
  if (certo.ok !== true) falhas.push('is_resizable ' + JSON.stringify(certo));
  document.title = falhas.length ? 'velkora-servicos-falhou ' + falhas.join('; ') : 'velkora-servicos-ok';
})();
JS
export VELKORA_ROTEIRO=$raiz/roteiro.js

"$programa" >"$raiz/saida.txt" 2>"$raiz/erros.txt" &
pid=$!
# The bound only keeps a broken run from hanging.
linha=
for _ in $(seq 600); do
  # A window that goes away while the tree is read fails the whole query: read it again.
  if arvore=$(xwininfo -root -tree 2>/dev/null); then
    linha=$(grep -m1 '"velkora-servicos-[^"]*": ("velkora-copy' <<<"$arvore" || true)
    [ -n "$linha" ] && break
  fi
  kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$raiz/erros.txt"; exit 1; }
  sleep 0.1
done
[ -n "$linha" ] || { echo "the page's script never finished"; exit 1; }
falhas=0
if ! grep -q '"velkora-servicos-ok"' <<<"$linha"; then echo "$linha"; falhas=1; fi
kill -0 "$pid" 2>/dev/null || { echo "the program ended"; falhas=1; }
janela=$(sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' <<<"$linha")
icone=$(xprop -id "$janela" _NET_WM_ICON 2>&1 | head -c 200 || true)
if ! grep -q '^_NET_WM_ICON(CARDINAL) = ' <<<"$icone"; then
  echo "the window has no icon: $linha: $icone"
  falhas=1
fi
if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
