#!/usr/bin/env bash
# One file of exactly 1 GiB (the buffered path) copied on one file system by
# cp and by the engine's per-file copy, with and without XXH3 verification,
# each followed by sync. Prints the best and the median time of each over the
# rounds, the throughput ratios against cp, and the engine's peak memory.
#
#   bench/copia_arquivo.sh [PASTA] [RODADAS]
# PASTA (default: a new folder under /tmp) must have 3 GiB free.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
driver="$raiz/build/bench/copia_arquivo"
[ -x "$driver" ] || { echo "compile antes: scripts/compilar.sh" >&2; exit 1; }
pasta=$(mktemp -d "${1:-/tmp}/velkora-bench-XXXXXX")
rodadas=${2:-5}
trap 'rm -rf "$pasta"' EXIT

tamanho=$((1 << 30))
bloco=$((4 << 20))
head -c "$tamanho" /dev/urandom >"$pasta/origem"
sync

# Seconds taken by the command and the sync after it, the source read from
# the cache and the destination gone beforehand.
medir() {
    rm -f "$pasta/destino"
    sync
    cat "$pasta/origem" >/dev/null
    local inicio fim
    inicio=$(date +%s.%N)
    "$@" >/dev/null
    sync
    fim=$(date +%s.%N)
    [ "$(stat -c %s "$pasta/destino")" -eq "$tamanho" ] || { echo "cópia incompleta" >&2; exit 1; }
    echo "$fim - $inicio" | bc -l
}

melhor() { printf '%s\n' "$@" | sort -g | head -1; }
mediana() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -a t_cp t_sem t_xxh3
medir_um() {
    case $1 in
        cp) t_cp+=("$(medir cp "$pasta/origem" "$pasta/destino")") ;;
        sem) t_sem+=("$(medir "$driver" "$pasta/origem" "$pasta/destino" nenhum "$bloco")") ;;
        xxh3) t_xxh3+=("$(medir "$driver" "$pasta/origem" "$pasta/destino" xxh3 "$bloco")") ;;
    esac
}
# The order turns every round, so no contender always follows the same one.
ordem=(cp sem xxh3)
for ((i = 0; i < rodadas; i++)); do
    for ((j = 0; j < 3; j++)); do medir_um "${ordem[(i + j) % 3]}"; done
done
rm -f "$pasta/destino"
pico_kib=$(/usr/bin/time -v "$driver" "$pasta/origem" "$pasta/destino" xxh3 "$bloco" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ {print $2}')
limite_kib=$(((3 * bloco * 4 + (1 << 20)) / 1024))

mib_s() { echo "scale=1; 1024 / $1" | bc -l; }
razao() { echo "scale=3; $1 / $2" | bc -l; }
linha() {
    local nome=$1 m md
    shift
    m=$(melhor "$@")
    md=$(mediana "$@")
    printf '%-20s %6.3f s %7s MiB/s %6s x cp | mediana %6.3f s %6s x cp\n' "$nome" "$m" \
        "$(mib_s "$m")" "$(razao "$(melhor "${t_cp[@]}")" "$m")" "$md" \
        "$(razao "$(mediana "${t_cp[@]}")" "$md")"
}
echo "arquivo: 1 GiB, bloco $((bloco >> 20)) MiB, $rodadas rodadas, cada cópia seguida de sync"
linha cp "${t_cp[@]}"
linha "motor sem verificar" "${t_sem[@]}"
linha "motor com XXH3" "${t_xxh3[@]}"
echo "memória de pico (com XXH3): $pico_kib KiB (limite $limite_kib KiB)"
