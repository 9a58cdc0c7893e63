#!/usr/bin/env bash
# The Windows driver (build-win/) under Wine over two of bench/copias.sh's sets: 20,000
# files of 4 KiB in 100 folders and one file of 2 GiB. Each copy is verified (XXH3) and
# then compared with its source (diff -r); the time of each copy is printed beside that
# of the Linux driver on the same tree. Speed under Wine says little about Windows: this
# checks that the Windows build copies whole trees correctly.
#
#   bench/copias_wine.sh [FOLDER]     trees are made in a temporary folder under FOLDER
#                                      (default /var/tmp)
#   CONJUNTOS="pequenos grande"        the sets to run
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
motor_win=${VELKORA_MOTOR_WIN:-$raiz/build-win/motor/driver/velkora-motor.exe}
motor=${VELKORA_MOTOR:-$raiz/build/motor/driver/velkora-motor}
conjuntos=${CONJUNTOS:-pequenos grande}
for binario in "$motor_win" "$motor"; do
  [ -x "$binario" ] || { echo "$binario not built: run scripts/compilar_windows.sh and scripts/compilar.sh" >&2; exit 1; }
done

base=$(mktemp -d "${1:-/var/tmp}/velkora-bench-wine-XXXXXX")
# shellcheck source=../scripts/wine_isolado.sh
. "$raiz/scripts/wine_isolado.sh" "$base"
encerrar() {
  wineserver -k 2>/dev/null || true
  rm -rf "$base"
}
trap encerrar EXIT
wineserver -p
wineboot --init >/dev/null 2>&1

criar_pequenos() {
  local d
  mkdir -p "$1"
  for d in $(seq -w 0 99); do
    mkdir "$1/p$d"
    head -c $((200 * 4096)) /dev/urandom | split -b 4096 -a 3 -d - "$1/p$d/f"
  done
}
criar_grande() {
  mkdir -p "$1"
  head -c $((2 << 30)) /dev/urandom >"$1/arquivo.bin"
}

# Seconds taken by a command, the sync that puts the copy on the drive included.
medir() {
  local inicio=$EPOCHREALTIME
  "$@" >/dev/null
  sync
  awk -v a="$inicio" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}

printf '%-10s %14s %14s %s\n' set "wine (s)" "linux (s)" trees
for conjunto in $conjuntos; do
  origem="$base/origem-$conjunto/$conjunto"
  "criar_$conjunto" "$origem"
  rm -rf "$base/destino-wine" "$base/destino-linux"
  mkdir -p "$base/destino-wine" "$base/destino-linux"
  # Wine sees the Linux root as drive Z:.
  t_wine=$(medir wine "$motor_win" --algoritmo xxh3 "Z:${origem//\//\\}" "Z:${base//\//\\}\\destino-wine")
  t_linux=$(medir "$motor" --algoritmo xxh3 "$origem" "$base/destino-linux")
  if diff -r "$origem" "$base/destino-wine/$conjunto" >/dev/null; then arvores=iguais; else arvores=DIFEREM; fi
  printf '%-10s %14.2f %14.2f %s\n' "$conjunto" "$t_wine" "$t_linux" "$arvores"
  [ "$arvores" = iguais ] || exit 1
  rm -rf "$base/origem-$conjunto"
done
