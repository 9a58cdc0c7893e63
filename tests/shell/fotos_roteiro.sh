# Sourced by the window tests whose page follows a script (VELKORA_ROTEIRO): starts the
# program and takes the window's picture at each stop the script names in the window title.
#   iniciar_programa PROGRAMA ARTEFATOS NOME; fotografar PARADA ARQUIVO
# Needs `raiz` (the test's folder, with sinais/); sets `pid` and `falhas`.

iniciar_programa() {
  erros_programa="$2/$3-erros.txt"
  "$1" >"$2/$3-saida.txt" 2>"$erros_programa" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  artefatos_roteiro=$2
  falhas=0
}

# Waits for the page to reach a stop, keeps the window's picture once painted, lets it go on.
# The bound only keeps a broken run from hanging.
fotografar() {
  local parada=$1 arquivo="$artefatos_roteiro/$2" janela=""
  for _ in $(seq 900); do
    if janela=$(xwininfo -name "vk:$parada" 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') &&
      [ -n "$janela" ]; then
      break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$erros_programa"; exit 1; }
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
