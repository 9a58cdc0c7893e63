#!/usr/bin/env bash
# The Windows stage's Wine set-up keeps to its own folder: with HOME and the XDG
# folders pointed at empty folders, Wine's first boot (and whatever it starts,
# waited for to the end) leaves them empty. And the Wine processes it starts
# are placed at fixed addresses.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
pasta=$(mktemp -d /tmp/velkora-wine-isolado-XXXXXX)
trap 'rm -rf "$pasta"' EXIT
vigiadas=("$pasta/casa" "$pasta/config" "$pasta/dados" "$pasta/cache")
mkdir "${vigiadas[@]}"
export HOME="$pasta/casa" XDG_CONFIG_HOME="$pasta/config" XDG_DATA_HOME="$pasta/dados"
export XDG_CACHE_HOME="$pasta/cache"
(
  # shellcheck source=../../scripts/wine_isolado.sh
  . "$raiz/scripts/wine_isolado.sh" "$pasta/wine"
  "${wine_fixo[@]}" wineboot --init >/dev/null 2>&1
  # The prefix's processes still up after the boot (its server at least, which
  # outlives it by seconds), each with placement randomisation off
  # (ADDR_NO_RANDOMIZE) or listed; read with builtins only, so that no process
  # of the test's own carries WINEPREFIX.
  vistos=0
  for ambiente in /proc/[0-9]*/environ; do
    mapfile -t -d "" variaveis 2>/dev/null <"$ambiente" || continue
    [[ " ${variaveis[*]} " == *" WINEPREFIX=$WINEPREFIX "* ]] || continue
    read -r personalidade 2>/dev/null <"${ambiente%environ}personality" || continue
    vistos=$((vistos + 1))
    ((16#$personalidade & 16#40000)) || echo "${ambiente%/environ}" >>"$pasta/aleatorios"
  done
  [ "$vistos" -gt 0 ] || echo "no Wine process found" >>"$pasta/aleatorios"
  wineserver -w
)
falhas=0
restos=$(find "${vigiadas[@]}" -mindepth 1)
if [ -n "$restos" ]; then
  echo "written outside the Wine folder:"
  echo "$restos"
  falhas=$((falhas + 1))
fi
if [ -s "$pasta/aleatorios" ]; then
  echo "Wine processes placed at random:"
  cat "$pasta/aleatorios"
  falhas=$((falhas + 1))
fi
echo "$((2 - falhas)) passed, $falhas failed"
[ "$falhas" -eq 0 ]
