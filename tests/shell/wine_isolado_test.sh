#!/usr/bin/env bash
# The Windows stage's Wine set-up keeps to its own folder: with HOME and the XDG
# folders pointed at empty folders, Wine's first boot (and whatever it starts,
# waited for to the end) leaves them empty.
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
  wineserver -w
)
restos=$(find "${vigiadas[@]}" -mindepth 1)
if [ -n "$restos" ]; then
  echo "written outside the Wine folder:"
  echo "$restos"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
