#!/usr/bin/env bash
# Whole copies, velkora-motor against cp -r, rsync -a and tar | tar, in one run
# on one drive: 20,000 files of 4 KiB in 100 folders, 200 files of 8 MiB and
# one file of 2 GiB. Each tool copies a tree whose source is in the page cache,
# and its time includes the sync that puts the copy on the drive. Prints the
# median of REPETICOES runs (default 3), the speed-up over cp -r (cp's time
# divided by the tool's) and the peak resident memory.
#
#   bench/copias.sh [FOLDER]     trees are made in a temporary folder under
#                                FOLDER (default: $TMPDIR or /tmp), then removed
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
motor=${VELKORA_MOTOR:-$raiz/build/motor/driver/velkora-motor}
repeticoes=${REPETICOES:-3}
[ -x "$motor" ] || { echo "velkora-motor not built: run scripts/compilar.sh" >&2; exit 1; }

base=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/velkora-bench-XXXXXX")
trap 'rm -rf "$base"' EXIT
echo "trees in $base ($(df -h --output=avail "$base" | tail -1 | tr -d ' ') free)" >&2

criar_pequenos() {
  local d
  mkdir -p "$base/pequenos"
  for d in $(seq -w 0 99); do
    mkdir "$base/pequenos/p$d"
    head -c $((200 * 4096)) /dev/urandom | split -b 4096 -a 3 -d - "$base/pequenos/p$d/f"
  done
}
criar_medios() {
  mkdir -p "$base/medios"
  head -c $((200 * 8 << 20)) /dev/urandom | split -b $((8 << 20)) -a 3 -d - "$base/medios/m"
}
criar_grande() {
  mkdir -p "$base/grande"
  head -c $((2 << 30)) /dev/urandom >"$base/grande/arquivo.bin"
}

# The command line of each tool, copying $1 (a folder) into the folder $2.
comando() {
  local ferramenta=$1 origem=$2 destino=$3
  case $ferramenta in
    velkora) echo "'$motor' --algoritmo xxh3 '$origem' '$destino' >/dev/null" ;;
    velkora-sem-verificacao) echo "'$motor' --algoritmo nenhum '$origem' '$destino' >/dev/null" ;;
    cp) echo "cp -r '$origem' '$destino/'" ;;
    cp+cmp)
      echo "cp -r '$origem' '$destino/' && sync && cmp '$origem/arquivo.bin' '$destino/$(basename "$origem")/arquivo.bin'"
      ;;
    rsync) echo "rsync -a '$origem' '$destino/'" ;;
    tar) echo "tar -C '$(dirname "$origem")' -cf - '$(basename "$origem")' | tar -C '$destino' -xf -" ;;
  esac
}

# One timed run: "seconds peak-KiB".
medir() {
  local ferramenta=$1 origem=$2 destino="$base/destino" medida="$base/medida"
  rm -rf "$destino"
  mkdir -p "$destino"
  sync
  /usr/bin/time -f "%e %M" -o "$medida" bash -c "$(comando "$ferramenta" "$origem" "$destino") && sync"
  cat "$medida"
}

mediana() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf "%-22s %-24s %10s %12s %10s\n" "conjunto" "ferramenta" "mediana_s" "vs_cp_r" "pico_MiB"
conjunto() {
  local nome=$1 origem=$2
  shift 2
  local ferramentas=("$@") f r
  declare -A tempos picos
  # Warm the page cache with the source.
  tar -C "$(dirname "$origem")" -cf - "$(basename "$origem")" >/dev/null
  for r in $(seq "$repeticoes"); do
    for f in "${ferramentas[@]}"; do
      read -r t m < <(medir "$f" "$origem")
      tempos[$f]+="$t "
      picos[$f]=$(( ${picos[$f]:-0} > m ? ${picos[$f]:-0} : m ))
    done
  done
  local cp_t
  cp_t=$(tr ' ' '\n' <<<"${tempos[cp]}" | grep . | mediana)
  for f in "${ferramentas[@]}"; do
    local t
    t=$(tr ' ' '\n' <<<"${tempos[$f]}" | grep . | mediana)
    printf "%-22s %-24s %10.2f %11.2fx %10.1f\n" "$nome" "$f" "$t" \
      "$(awk -v a="$cp_t" -v b="$t" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
      "$(awk -v k="${picos[$f]}" 'BEGIN { print k / 1024 }')"
  done
}

criar_pequenos
conjunto "20000 x 4 KiB" "$base/pequenos" cp rsync tar velkora
rm -rf "$base/pequenos"
criar_medios
conjunto "200 x 8 MiB" "$base/medios" cp rsync tar velkora
rm -rf "$base/medios"
criar_grande
conjunto "1 x 2 GiB" "$base/grande" cp rsync tar velkora velkora-sem-verificacao cp+cmp
