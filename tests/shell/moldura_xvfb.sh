#!/usr/bin/env bash
# The page frame in the native window under Xvfb, once per theme: the theme (and Portuguese)
# are put in the web view's own local storage before the start, the window is photographed
# once the page has painted, and a few pixels are held to the theme's colours: title bar,
# sidebar, content area and the brand mark. The pictures are kept in the artefacts folder.
#
#   moldura_xvfb.sh <velkora-copy> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  mkdir -p "$2"
  export VELKORA_ATRASO_JANELA_MS=3600000
  unset VELKORA_PONTE
  exec "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$(realpath "$1")" "$2"
fi

programa=$2
artefatos=$3
conhecidas=$(dirname "$0")/../e2e/velocidades_conhecidas.mjs
raiz=$(mktemp -d /tmp/velkora-moldura-XXXXXX)
pid=
encerrar() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  pid=
}
trap 'encerrar; rm -rf "$raiz"' EXIT

# The main window by its name and class: the tray's fallback icon is a window named
# "Velkora Copy" too.
janela_principal() {
  xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Velkora Copy": ("velkora-copy" .*/\1/p' | head -n 1
}

# A local-storage value as WebKit keeps it: UTF-16LE text in a blob.
blob() { printf %s "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n'; }

# Pixel colour of the picture at x,y as #rrggbb.
cor() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'; }

falhas=0
confere() {
  if [ "$2" != "$3" ]; then echo "$1: $2, expected $3"; falhas=1; fi
}

# theme, then the expected colours of title bar, sidebar and content
fotografar() {
  local tema=$1 barra=$2 lateral=$3 fundo=$4
  local casa=$raiz/$tema
  for pasta in home config cache data run appdata; do mkdir -p -m 700 "$casa/$pasta"; done
  # No automatic speed test may measure a real disk: every drive gets a stored speed first.
  node "$conhecidas" "$programa" "$casa"
  export HOME=$casa/home XDG_CONFIG_HOME=$casa/config XDG_CACHE_HOME=$casa/cache
  export XDG_DATA_HOME=$casa/data XDG_RUNTIME_DIR=$casa/run APPDATA=$casa/appdata

  local armazenamento=$APPDATA/VelkoraCopy/webview/localstorage
  mkdir -p -m 700 "$APPDATA/VelkoraCopy" "$APPDATA/VelkoraCopy/webview" "$armazenamento"
  sqlite3 "$armazenamento/velkora_main_0.localstorage" \
    "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL);
     INSERT INTO ItemTable VALUES ('velkora.tema', X'$(blob "$tema")');
     INSERT INTO ItemTable VALUES ('velkora.idioma', X'$(blob pt)');"

  "$programa" >"$artefatos/moldura-$tema-saida.txt" 2>"$artefatos/moldura-$tema-erros.txt" &
  pid=$!
  local info=
  # The bound only keeps a broken run from hanging.
  for _ in $(seq 600); do
    if id=$(janela_principal) && [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null) &&
      grep -q "Map State: IsViewable" <<<"$info"; then
      break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "$tema: the program ended"; cat "$artefatos/moldura-$tema-erros.txt"; exit 1; }
    sleep 0.1
  done
  grep -q "Map State: IsViewable" <<<"$info" || { echo "$tema: the window was never shown"; exit 1; }
  local janela foto=$artefatos/moldura-$tema.png
  janela=$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")

  # Painted: the title bar has the theme's colour and the version line its real version.
  local pintada=0
  for _ in $(seq 100); do
    import -window "$janela" "$foto"
    if [ "$(cor "$foto" 600 20)" = "$barra" ] && [ "$(cor "$foto" 100 400)" = "$lateral" ]; then
      pintada=1
      break
    fi
    sleep 0.1
  done
  # Once more, after the fonts and the version had time to settle.
  sleep 0.5
  import -window "$janela" "$foto"
  [ "$pintada" -eq 1 ] || echo "$tema: the frame never painted in its colours"
  confere "$tema: title bar" "$(cor "$foto" 600 20)" "$barra"
  confere "$tema: sidebar" "$(cor "$foto" 100 400)" "$lateral"
  confere "$tema: content" "$(cor "$foto" 212 400)" "$fundo"
  confere "$tema: brand mark" "$(cor "$foto" 17 13)" "#f2b035"
  confere "$tema: size" "$(identify -format %wx%h "$foto")" "1040x680"
  encerrar
}

fotografar escuro "#0b0c0e" "#0e0f11" "#111214"
fotografar claro "#ecedf0" "#f3f4f6" "#fafafb"
if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
