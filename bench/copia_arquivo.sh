#!/usr/bin/env bash
# One file of exactly 1 GiB (the buffered path) copied on one file system by
# cp and by the engine's per-file copy, with and without XXH3 verification,
# each copy followed by sync. Prints the best and the median time of each over
# the rounds, the throughput ratios against cp, and the engine's peak memory.
#
#   bench/copia_arquivo.sh [PASTA] [RODADAS]
# PASTA (default /tmp) gets a scratch folder that needs 2 GiB free.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
driver="$raiz/build/bench/copia_arquivo"
[ -x "$driver" ] || { echo "compile antes: scripts/compilar.sh" >&2; exit 1; }
pasta=$(mktemp -d "${1:-/tmp}/velkora-bench-XXXXXX")
rodadas=${2:-7}
trap 'rm -rf "$pasta"' EXIT

tamanho=$((1 << 30))
bloco=$((4 << 20))
head -c "$tamanho" /dev/urandom >"$pasta/origem"
sync

copiar() {
    case $1 in
        cp) cp "$pasta/origem" "$pasta/destino" ;;
        sem) "$driver" "$pasta/origem" "$pasta/destino" nenhum "$bloco" >/dev/null ;;
        xxh3) "$driver" "$pasta/origem" "$pasta/destino" xxh3 "$bloco" >/dev/null ;;
    esac
}

# Seconds taken by one copy and the sync after it, with the source in the
# cache and no destination beforehand.
medir() {
    rm -f "$pasta/destino"
    sync
    cat "$pasta/origem" >/dev/null
    local inicio fim
    inicio=$(date +%s.%N)
    copiar "$1"
    sync
    fim=$(date +%s.%N)
    [ "$(stat -c %s "$pasta/destino")" -eq "$tamanho" ] || { echo "cópia incompleta" >&2; exit 1; }
    echo "$fim - $inicio" | bc -l
}

# Each contender runs as a group after one untimed copy of its own. Measured
# on the machine this was written on: a write()-based copy run right after
# cp's copy_file_range often spends twice as long copying into the page cache
# (kernel time in the page-cache copy), so interleaving would charge cp's
# after-effects to whoever comes next.
declare -A tempos
for nome in cp sem xxh3; do
    medir "$nome" >/dev/null
    lista=()
    for ((i = 0; i < rodadas; i++)); do lista+=("$(medir "$nome")"); done
    tempos[$nome]="${lista[*]}"
done

rm -f "$pasta/destino"
pico_kib=$(/usr/bin/time -v "$driver" "$pasta/origem" "$pasta/destino" xxh3 "$bloco" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ {print $2}')
limite_kib=$(((3 * bloco * 4 + (1 << 20)) / 1024))

melhor() { tr ' ' '\n' <<<"${tempos[$1]}" | sort -g | head -1; }
mediana() { tr ' ' '\n' <<<"${tempos[$1]}" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
linha() {
    local m md
    m=$(melhor "$2")
    md=$(mediana "$2")
    printf '%-20s %6.3f s %7.1f MiB/s %6.3f x cp | mediana %6.3f s %6.3f x cp\n' "$1" "$m" \
        "$(echo "1024 / $m" | bc -l)" "$(echo "$(melhor cp) / $m" | bc -l)" "$md" \
        "$(echo "$(mediana cp) / $md" | bc -l)"
}
echo "arquivo: 1 GiB, bloco $((bloco >> 20)) MiB, $rodadas rodadas, cada cópia seguida de sync"
linha cp cp
linha "motor sem verificar" sem
linha "motor com XXH3" xxh3
echo "memória de pico (com XXH3): $pico_kib KiB (limite $limite_kib KiB)"
