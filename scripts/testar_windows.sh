#!/usr/bin/env bash
# Runs the Windows build's tests (build-win/) under Wine: a fresh Wine prefix in a
# temporary folder and one wineserver kept up for the whole run, so that each
# test's start does not pay for a new one.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

prefixo=$(mktemp -d /tmp/velkora-wine-XXXXXX)
# shellcheck source=wine_isolado.sh
. "$raiz/scripts/wine_isolado.sh" "$prefixo"
encerrar() {
  wineserver -k 2>/dev/null || true
  rm -rf "$prefixo"
}
trap encerrar EXIT

inicio=$SECONDS
wineserver -p
"${wine_fixo[@]}" wineboot --init >/dev/null 2>&1
cd "$raiz/build-win"
"${wine_fixo[@]}" ctest --output-on-failure -j "$(nproc)"
# What Wine does not emulate: each skipped test with its reason, from the tests' log.
awk '/^[0-9]+\/[0-9]+ Test: /{nome=$3} mostrar{print "  skipped " nome ": " $0; mostrar=0}
  /: Skipped$/{mostrar=1}' Testing/Temporary/LastTest.log
echo "Windows tests under Wine: $((SECONDS - inicio)) s"
