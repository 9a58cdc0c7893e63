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

# Debian's wine64 comes without Wine's preloader, which keeps the fixed addresses
# a Windows process needs free before the system's loader maps anything. Without
# it the kernel's randomly placed heap of the Wine loader now and then covers the
# shared user data page at 0x7ffe0000, and that process ends at once with status 1,
# silent under WINEDEBUG=-all: a test failing with no output, about one start in
# 3000. With placement randomisation off for Wine and everything it starts, the
# heap lies right past the loader, well below that page.
sem_aleatorio=(setarch -R)
inicio=$SECONDS
wineserver -p
"${sem_aleatorio[@]}" wineboot --init >/dev/null 2>&1
cd "$raiz/build-win"
"${sem_aleatorio[@]}" ctest --output-on-failure -j "$(nproc)"
# What Wine does not emulate: each skipped test with its reason, from the tests' log.
awk '/^[0-9]+\/[0-9]+ Test: /{nome=$3} mostrar{print "  skipped " nome ": " $0; mostrar=0}
  /: Skipped$/{mostrar=1}' Testing/Temporary/LastTest.log
echo "Windows tests under Wine: $((SECONDS - inicio)) s"
