#!/usr/bin/env bash
# The real window under Xvfb with a window manager (openbox, then xfwm4): a double-click on
# the title bar maximises and restores, a drag there moves the window. Under openbox, with a
# tray host (trayer) beside it: files dropped while the interrupted-copy notice is open are not
# taken (dropped by another program, fonte_arrasto), the light theme's unticked box is not
# drawn ticked, the close button is not left in its hover colour when the window comes back
# from the tray, and no start with the tray host prints a GTK warning. Pictures go to the
# artefacts folder.
#
#   gerenciador_xvfb.sh <velkora-copy-teste> <fonte_arrasto> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  mkdir -p "$3"
  unset VELKORA_PONTE
  export VELKORA_ATRASO_JANELA_MS=3600000
  # xfwm4 keeps its settings behind a session bus; the tray icon looks for its host there.
  exec dbus-run-session -- "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$(realpath "$1")" \
    "$(realpath "$2")" "$3"
fi

programa=$2
fonte=$3
artefatos=$4
aqui=$(dirname "$0")
raiz=$(mktemp -d /tmp/velkora-gerenciador-XXXXXX)
pids=()
encerrar() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
trap 'encerrar; rm -rf "$raiz"' EXIT

falhas=0
falha() { echo "$1"; falhas=1; }

# Waits, within a bound that only keeps a broken run from hanging, until the command succeeds.
ate() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The main window by its class and first size: the program's other windows (its group leader,
# the tray's fallback icon) are small.
janela_principal() {
  xwininfo -root -tree |
    sed -n 's/^ *\(0x[0-9a-f]*\) "[^"]*": ("velkora-copy[^"]*" "[^"]*")  1040x680+.*/\1/p' | head -n 1
}
visivel() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
geometria() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
maximizada() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
com_geometria() { [ "$(geometria "$1")" = "$2" ]; }
com_titulo() { xwininfo -id "$1" 2>/dev/null | grep -q "\"vk:$2\""; }
titulo() { xwininfo -id "$1" | sed -n 's/.*Window id: 0x[0-9a-f]* "vk:\(.*\)"$/\1/p'; }
cor() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'; }
# The window's picture, kept once painted: two in a row the same, with more than the
# background's colours.
fotografar() {
  local antes="" agora
  for _ in $(seq 60); do
    import -window "$1" "$2"
    agora=$(identify -format "%# %k" "$2")
    [ "$agora" = "$antes" ] && [ "${agora#* }" -gt 16 ] && return 0
    antes=$agora
    sleep 0.2
  done
  return 1
}

# A fresh home for one start of the program; `roteiro` names the page's walk, `aviso` leaves
# the journal of an interrupted copy behind.
iniciar() {
  local nome=$1 etapa=$2 casa=$raiz/$1
  for pasta in home config cache data run appdata; do mkdir -p -m 700 "$casa/$pasta"; done
  export HOME=$casa/home XDG_CONFIG_HOME=$casa/config XDG_CACHE_HOME=$casa/cache
  export XDG_DATA_HOME=$casa/data XDG_RUNTIME_DIR=$casa/run APPDATA=$casa/appdata
  node "$aqui/../e2e/velocidades_conhecidas.mjs" "$programa" "$casa"
  if [ "$etapa" = soltar ]; then
    mkdir -p "$casa/origem" "$casa/destino"
    echo nota >"$casa/origem/nota.txt"
    mkdir -m 700 -p "$APPDATA/VelkoraCopy/tarefas"
    cat >"$APPDATA/VelkoraCopy/tarefas/c1000.json" <<JSON
{"id": "c1000", "inicio": 157469184000000000, "inicioMs": 1000,
 "pedido": {"nome": "origem", "bytesTotal": 5, "arquivosTotal": 1,
  "origens": ["$casa/origem"], "destino": "$casa/destino", "modo": "copiar",
  "seJaExistir": "perguntar", "verificar": true, "manterDatas": true, "ignorarOcultos": false}}
JSON
    chmod 600 "$APPDATA/VelkoraCopy/tarefas/c1000.json"
  fi
  sed "s|__ETAPA__|$etapa|" "$aqui/gerenciador_roteiro.js" >"$casa/roteiro.js"
  VELKORA_ROTEIRO=$casa/roteiro.js "$programa" >"$artefatos/gerenciador-$nome-saida.txt" \
    2>"$artefatos/gerenciador-$nome-erros.txt" &
  pids+=($!)
  janela=""
  ate eval 'janela=$(janela_principal) && [ -n "$janela" ] && visivel "$janela"' ||
    { falha "$nome: the window was never shown"; return 1; }
}

# Presses and moves of the pointer as a user makes them, in small steps.
arrastar() {
  local x=$1 y=$2 ate_x=$3 ate_y=$4 passos=12
  xdotool mousemove "$x" "$y" mousedown 1
  for i in $(seq $passos); do
    xdotool mousemove $((x + (ate_x - x) * i / passos)) $((y + (ate_y - y) * i / passos))
    sleep 0.05
  done
  # Held still a moment: a drop target answers the last position before the release.
  xdotool mousemove_relative 1 1
  sleep 0.2
  xdotool mousemove_relative -- -1 -1
  sleep 0.2
  xdotool mouseup 1
}
duplo_clique() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }

titulo_da_janela() {
  local wm=$1
  iniciar "barra-$wm" barra || return 0
  ate com_titulo "$janela" barra || falha "$wm: the page never started"
  ate com_geometria "$janela" "440 200 1040 680" || falha "$wm: not centred at 1040x680: $(geometria "$janela")"
  duplo_clique 1040 220
  ate maximizada "$janela" || falha "$wm: a double-click did not maximise"
  ate com_geometria "$janela" "0 0 1920 1080" || falha "$wm: maximised at $(geometria "$janela")"
  ate com_titulo "$janela" barra-max || falha "$wm: the page never saw the window maximised"
  # Elsewhere on the bar: two double-clicks on one spot in quick succession make a triple one.
  duplo_clique 300 20
  ate eval '! maximizada "$janela"' || falha "$wm: a second double-click did not restore"
  ate com_geometria "$janela" "440 200 1040 680" || falha "$wm: restored at $(geometria "$janela")"
  ate com_titulo "$janela" barra || falha "$wm: the page never saw the window restored"
  arrastar 1040 220 1140 300
  ate com_geometria "$janela" "540 280 1040 680" || falha "$wm: a drag moved it to $(geometria "$janela")"
  maximizada "$janela" && falha "$wm: a drag maximised it"
  encerrar
}

soltar_sob_aviso() {
  iniciar soltar soltar || return 0
  local casa=$raiz/soltar
  echo um >"$casa/primeiro.txt"
  echo dois >"$casa/segundo.txt"
  "$fonte" "$casa/primeiro.txt" &
  pids+=($!)
  local fonte_id
  ate eval 'fonte_id=$(xwininfo -name fonte-arrasto 2>/dev/null | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p") && [ -n "$fonte_id" ] && visivel "$fonte_id"' ||
    { falha "the drag source never showed"; return 0; }
  read -r fx fy fw fh <<<"$(geometria "$fonte_id")"
  ate com_titulo "$janela" aviso || { falha "the interrupted-copy notice never opened"; return 0; }
  fotografar "$janela" "$artefatos/gerenciador-soltar-aviso.png" || true
  arrastar $((fx + fw / 2)) $((fy + fh / 2)) 960 600
  ate com_titulo "$janela" livre || { falha "the drop under the notice never reached the page"; return 0; }
  kill "${pids[-1]}"
  "$fonte" "$casa/segundo.txt" &
  pids+=($!)
  ate eval 'fonte_id=$(xwininfo -name fonte-arrasto 2>/dev/null | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p") && [ -n "$fonte_id" ] && visivel "$fonte_id"'
  read -r fx fy fw fh <<<"$(geometria "$fonte_id")"
  arrastar $((fx + fw / 2)) $((fy + fh / 2)) 960 600
  ate eval 'titulo "$janela" | grep -q "^fim:"' || { falha "the drop with no notice open was not taken"; return 0; }
  [ "$(titulo "$janela")" = "fim:ok" ] || falha "a file dropped under the open notice became a source"
  encerrar
}

caixa_e_bandeja() {
  # A host of its own: one that saw the earlier starts' icons come and go may refuse a new one.
  parar_bandeja
  iniciar_bandeja
  iniciar caixa caixa || return 0
  ate eval 'titulo "$janela" | grep -q "^caixa:"' || { falha "the destination chooser never showed"; return 0; }
  local x y lado foto=$artefatos/gerenciador-caixa-clara.png
  IFS=: read -r _ x y lado <<<"$(titulo "$janela")"
  fotografar "$janela" "$foto" || true
  # The inside of the unticked box, near its corner (clear of a check mark), is light.
  local dentro
  dentro=$(cor "$foto" $((x + 3)) $((y + 3)))
  convert "$foto" -crop "$((lado + 16))x$((lado + 16))+$((x - 8))+$((y - 8))" "$artefatos/gerenciador-caixa-clara-detalhe.png"
  [ "$(( 16#${dentro:1:2} + 16#${dentro:3:2} + 16#${dentro:5:2} ))" -gt 600 ] ||
    falha "the light theme's unticked box is drawn filled: $dentro"

  # The tray host holds the program's icon, a small window of its own inside the host's panel:
  # once the host is gone the icon's window stays, put back under the root window. awk and
  # grep read all their input: one that stopped at the match would end xwininfo, still
  # writing, on SIGPIPE and fail the pipeline.
  icone_na_bandeja() {
    local painel
    painel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ && !achado { print $1; achado = 1 }')
    [ -n "$painel" ] && xwininfo -tree -id "$painel" |
      grep '"Velkora Copy": ("velkora-copy[^"]*" "[^"]*")  [0-9]\{1,2\}x[0-9]\{1,2\}+' >/dev/null
  }
  ate icone_na_bandeja || falha "the tray host shows no icon of the program"

  # Closed with the pointer on its close button: the tray keeps it. Brought back by a second
  # start with the pointer elsewhere, the button shows no hover.
  read -r jx jy jw _ <<<"$(geometria "$janela")"
  local fechar_x=$((jx + jw - 23)) fechar_y=$((jy + 20))
  xdotool mousemove "$fechar_x" "$fechar_y"
  sleep 0.3
  xdotool click 1
  ate eval '! visivel "$janela"' || { falha "closing with the tray present did not hide the window"; return 0; }
  xdotool mousemove 1900 1060
  "$programa" >/dev/null 2>&1
  ate visivel "$janela" || { falha "a second start did not bring the window back"; return 0; }
  # The first pictures after the show may still be the ones from before the close.
  foto=$artefatos/gerenciador-volta-da-bandeja.png
  fechar_sem_destaque() {
    import -window "$janela" "$foto" && [ "$(cor "$foto" $((jw - 12)) 8)" = "#ecedf0" ]
  }
  ate fechar_sem_destaque ||
    falha "the close button keeps its hover colour after the tray: $(cor "$foto" $((jw - 12)) 8)"

  # A tray host that starts again, once the old one and its icon are gone, takes the icon again.
  parar_bandeja
  ate eval '! icone_na_bandeja'
  iniciar_bandeja
  ate icone_na_bandeja || falha "the tray host started again shows no icon of the program"
  encerrar
}

iniciar_gerenciador() {
  case $1 in
    openbox) openbox --sm-disable >"$artefatos/gerenciador-openbox.txt" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$artefatos/gerenciador-xfwm4.txt" 2>&1 & ;;
  esac
  gerenciador=$!
  ate eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || falha "$1 never started"
}
parar_gerenciador() { kill "$gerenciador"; wait "$gerenciador" 2>/dev/null || true; }

iniciar_bandeja() {
  trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
  bandeja=$!
}
parar_bandeja() { kill "$bandeja"; wait "$bandeja" 2>/dev/null || true; }

iniciar_gerenciador openbox
iniciar_bandeja
titulo_da_janela openbox
soltar_sob_aviso
caixa_e_bandeja
parar_bandeja
# Nor GTK nor GDK has anything to say while the tray host takes the icon.
for nome in barra-openbox soltar caixa; do
  if grep -E "CRITICAL|Gtk-WARNING|Gdk-WARNING" "$artefatos/gerenciador-$nome-erros.txt"; then
    falha "$nome: the start with a tray host printed warnings"
  fi
done
parar_gerenciador
iniciar_gerenciador xfwm4
titulo_da_janela xfwm4
parar_gerenciador

if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
