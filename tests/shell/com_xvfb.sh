#!/usr/bin/env bash
# Runs a command on a virtual display of its own (1920x1080, 24 bits) and ends the display
# with it. The server picks a free display number itself (-displayfd) rather than guessing
# one from lock files, as `xvfb-run -a` does.
#   com_xvfb.sh COMMAND [ARG...]
set -euo pipefail

pasta=$(mktemp -d)
servidor=
encerrar() {
  [ -n "$servidor" ] && kill "$servidor" 2>/dev/null && wait "$servidor" 2>/dev/null
  rm -rf "$pasta"
}
trap encerrar EXIT

# The server accepts every cookie of its authority file; clients look theirs up by display.
cookie=$(mcookie)
export XAUTHORITY="$pasta/Xauthority"
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

# Made here: the server's own redirection may come after the first read below.
: >"$pasta/tela"
# Without -noreset the server starts over each time its last client leaves (the readiness
# check below is one), and a client that connects meanwhile is refused.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -auth "$XAUTHORITY" \
  3>"$pasta/tela" 2>"$pasta/erros" &
servidor=$!

for _ in $(seq 200); do
  tela=$(tr -dc '0-9' <"$pasta/tela")
  [ -n "$tela" ] && break
  kill -0 "$servidor" 2>/dev/null || { cat "$pasta/erros" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$tela" ] || { echo "Xvfb gave no display" >&2; exit 1; }

xauth -q -f "$XAUTHORITY" add ":$tela" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$tela"
# Serving clients, not only listening.
for _ in $(seq 200); do
  xwininfo -root >/dev/null 2>&1 && break
  kill -0 "$servidor" 2>/dev/null || { cat "$pasta/erros" >&2; echo "Xvfb ended" >&2; exit 1; }
  sleep 0.05
done
status=0
"$@" || status=$?
if ((status)) && ! kill -0 "$servidor" 2>/dev/null; then
  echo "Xvfb ended during the test:" >&2
  cat "$pasta/erros" >&2
fi
exit "$status"
