#!/usr/bin/env bash
# Whole copies in one run on one drive: velkora-motor, and the program itself as the
# window starts a copy, against cp -r, cp -a, rsync -a, tar | tar, find | xargs -P16 cp
# over the top-level entries, fpsync -n 16 (where installed) and the floor program (16
# threads writing the small files, nothing read). Sets: 20,000 files of 4 KiB in 100
# folders, 200 files of 8 MiB, 100,000 files of 4 KiB in 500 folders, 20 and 100 folders
# of 1,000 files of 100 bytes, one file of 2 GiB.
#
# Every set runs on two file systems: the one FOLDER is on, and, as root, an ext4 image
# the script makes there and mounts through a loop device without discard (IMAGEM=0
# leaves it out; IMAGEM_GIB sets its size, default 16). Source and copy are on the same
# one.
#
# Warm runs copy a source read into the page cache again before each run (a tool that
# drops it from the cache leaves the next one nothing to inherit); cold runs drop the
# caches before every run (as root only; otherwise they are said to be warm). Before
# each run the previous copy is deleted and everything is flushed; every time includes
# the sync that puts the copy on the drive. The tools take turns in a new shuffled
# order each round (the same rounds on every call), so no tool always follows the same
# one. For each tool: min, median and max of REPETICOES runs (default 5), the speed-up
# over cp -r and over xargs -P16 cp (their median divided by the tool's) and the peak
# resident memory of its largest process over all runs; for the program, the peak above
# its size when idle, before the copy is asked. Each run's time goes to standard error as
# it ends, in the order run. "-p16" rows are the driver with --paralelos 16.
#
#   bench/copias.sh [FOLDER]     trees are made in a temporary folder under FOLDER
#                                (default /var/tmp: on the drive, not in memory)
#
#   CONJUNTOS="pequenos medios cem-mil mil-20 mil-100 grande"   the sets to run
#   FRIO=0                                        no cold runs
#   FERRAMENTAS="cp velkora ..."                  only these tools
#   VELKORA_MOTOR_BASE=path/velkora-motor         adds "velkora-base" and "velkora-base-relendo":
#                                                 another build of the driver (an earlier
#                                                 commit), in the same rounds, and for
#                                                 200 x 8 MiB "velkora-base-sem-verificacao"
#   VELKORA_PROGRAMA_BASE=path/velkora-copy       adds "janela-base": another build of the
#                                                 program, in the same rounds
#
# "janela" is the program's copy with verification on and the program's own defaults for
# the rest (the re-read from the drive among them); "janela-pagina" sends what the page
# sends with its default settings, where the re-read is off.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
motor=${VELKORA_MOTOR:-$raiz/build/motor/driver/velkora-motor}
motor_base=${VELKORA_MOTOR_BASE:-}
programa_base=${VELKORA_PROGRAMA_BASE:-}
programa=${VELKORA_PROGRAMA:-$raiz/build/src/velkora-copy}
piso=${VELKORA_PISO:-$raiz/build/bench/piso}
repeticoes=${REPETICOES:-5}
conjuntos=${CONJUNTOS:-pequenos medios cem-mil mil-20 mil-100 grande}
frio=${FRIO:-1}
for binario in "$motor" "$programa" "$piso"; do
  [ -x "$binario" ] || { echo "$binario not built: run scripts/compilar.sh" >&2; exit 1; }
done

base=$(mktemp -d "${1:-/var/tmp}/velkora-bench-XXXXXX")
imagem="$base/imagem"
limpar() {
  if mountpoint -q "$imagem"; then umount "$imagem"; fi
  rm -rf "$base"
}
trap limpar EXIT
# A signal ends the script through its exit, so the image is unmounted then too.
trap 'exit 130' INT TERM HUP
[ "$(stat -f -c %T "$base")" = tmpfs ] && echo "warning: $base is in memory (tmpfs)" >&2
echo "trees in $base ($(df -h --output=avail "$base" | tail -1 | tr -d ' ') free)" >&2
if [ "$frio" = 1 ] && [ "$(id -u)" -ne 0 ]; then
  echo "not root: the caches cannot be dropped, the \"cold\" runs are warm" >&2
fi
command -v fpsync >/dev/null || echo "fpsync not installed (Debian's fpart): left out" >&2
# The file systems: "raiz" is FOLDER's own, "imagem" the loop image.
sistemas=(raiz)
mkdir "$base/raiz"
if [ "${IMAGEM:-1}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  truncate -s "${IMAGEM_GIB:-16}G" "$base/imagem.ext4"
  mkfs.ext4 -q -E nodiscard "$base/imagem.ext4"
  mkdir "$imagem"
  mount -o loop,nodiscard "$base/imagem.ext4" "$imagem"
  sistemas+=(imagem)
elif [ "${IMAGEM:-1}" = 1 ]; then
  echo "not root: no loop image, only the file system of $base" >&2
fi

# Small files: FOLDERS folders of 200 files of 4 KiB.
criar_pequenos() {
  local pasta=$1 pastas=$2 d
  mkdir -p "$pasta"
  for d in $(seq -w 0 $((pastas - 1))); do
    mkdir "$pasta/p$d"
    head -c $((200 * 4096)) /dev/urandom | split -b 4096 -a 3 -d - "$pasta/p$d/f"
  done
}
# Folders of 1,000 files of 100 bytes: FOLDERS folders.
criar_mil_por_pasta() {
  local pasta=$1 pastas=$2 d
  mkdir -p "$pasta"
  for d in $(seq -w 0 $((pastas - 1))); do
    mkdir "$pasta/p$d"
    head -c $((1000 * 100)) /dev/urandom | split -b 100 -a 3 -d - "$pasta/p$d/f"
  done
}
criar_medios() {
  mkdir -p "$1"
  head -c $((200 * 8 << 20)) /dev/urandom | split -b $((8 << 20)) -a 3 -d - "$1/m"
}
criar_grande() {
  mkdir -p "$1"
  head -c $((2 << 30)) /dev/urandom >"$1/arquivo.bin"
}

# The command line of each tool, copying the folder $2 into the folder $3.
comando() {
  local ferramenta=$1 origem=$2 destino=$3 nome
  nome=$(basename "$origem")
  case $ferramenta in
    velkora) echo "'$motor' --algoritmo xxh3 '$origem' '$destino' >/dev/null" ;;
    velkora-base) echo "'$motor_base' --algoritmo xxh3 '$origem' '$destino' >/dev/null" ;;
    velkora-base-relendo)
      echo "'$motor_base' --algoritmo xxh3 --reler-do-disco '$origem' '$destino' >/dev/null"
      ;;
    velkora-sem-verificacao) echo "'$motor' --algoritmo nenhum '$origem' '$destino' >/dev/null" ;;
    velkora-base-sem-verificacao) echo "'$motor_base' --algoritmo nenhum '$origem' '$destino' >/dev/null" ;;
    velkora-relendo) echo "'$motor' --algoritmo xxh3 --reler-do-disco '$origem' '$destino' >/dev/null" ;;
    velkora-p16) echo "'$motor' --algoritmo xxh3 --paralelos 16 '$origem' '$destino' >/dev/null" ;;
    velkora-base-p16)
      echo "'$motor_base' --algoritmo xxh3 --paralelos 16 '$origem' '$destino' >/dev/null"
      ;;
    cp) echo "cp -r '$origem' '$destino/'" ;;
    cp-a) echo "cp -a '$origem' '$destino/'" ;;
    cp+diff) echo "cp -r '$origem' '$destino/' && sync && diff -r '$origem' '$destino/$nome'" ;;
    rsync) echo "rsync -a '$origem' '$destino/'" ;;
    tar) echo "tar -C '$(dirname "$origem")' -cf - '$nome' | tar -C '$destino' -xf -" ;;
    xargs)
      echo "mkdir '$destino/$nome' && cd '$origem' && find . -mindepth 1 -maxdepth 1 -print0 |" \
        "xargs -0 -P16 -I{} cp -r {} '$destino/$nome/'"
      ;;
    fpsync) echo "fpsync -n 16 -t '$area/fpsync' '$origem/' '$destino/$nome/' >/dev/null 2>&1" ;;
    piso) echo "mkdir '$destino/$nome' && '$piso' '$destino/$nome' $pastas_piso 200" ;;
  esac
}

# Reads the tree into the page cache. Through a pipe: GNU tar reads no file's bytes when
# its archive is /dev/null itself.
aquecer() { tar -C "$(dirname "$1")" -cf - "$(basename "$1")" | cat >/dev/null; }

# One timed run in the file system's folder $area: "seconds peak-KiB".
medir() {
  local ferramenta=$1 origem=$2 estado=$3 destino="$area/destino" medida="$base/medida"
  rm -rf "$destino" "$area/fpsync" "$base/casa"
  mkdir -p "$destino" "$base/casa"
  [ "$estado" = morno ] && aquecer "$origem"
  sync
  if [ "$estado" = frio ] && [ "$(id -u)" -eq 0 ]; then echo 3 >/proc/sys/vm/drop_caches; fi
  local programa_da_vez=$programa pedido=programa
  case $ferramenta in
    janela-pagina) pedido=pagina ;;
    janela-base) programa_da_vez=$programa_base ;;
  esac
  if [[ $ferramenta == janela* ]]; then
    # The program starts before the clock does, as the window is open before a copy.
    node "$raiz/bench/janela.mjs" "$programa_da_vez" "$origem" "$destino" "$base/casa" "$pedido" \
      2>"$base/janela.log" || { cat "$base/janela.log" >&2; return 1; }
    return
  fi
  /usr/bin/time -f "%e %M" -o "$medida" bash -c "$(comando "$ferramenta" "$origem" "$destino") && sync"
  cat "$medida"
}

mediana() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
minimo() { sort -g | head -1; }
maximo() { sort -g | tail -1; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b <= 0) print "-"; else printf "%.2fx", a / b }'; }

printf "%-20s %-6s %-6s %-28s %8s %8s %8s %8s %8s %9s\n" \
  conjunto sistema estado ferramenta min_s mediana max_s vs_cp vs_xargs pico_MiB
# conjunto NAME SOURCE STATE TOOL...
conjunto() {
  local nome=$1 origem=$2 estado=$3
  shift 3
  local ferramentas=() f r
  for f in "$@"; do
    [ "$f" = fpsync ] && ! command -v fpsync >/dev/null && continue
    [[ $f == velkora-base* ]] && [ -z "$motor_base" ] && continue
    [ "$f" = piso ] && [ -z "$pastas_piso" ] && continue
    [ "$f" = janela-base ] && [ -z "$programa_base" ] && continue
    [ -n "${FERRAMENTAS:-}" ] && [[ " $FERRAMENTAS " != *" $f "* ]] && continue
    ferramentas+=("$f")
  done
  ((${#ferramentas[@]})) || return 0
  declare -A tempos picos
  for r in $(seq "$repeticoes"); do
    local ordem
    mapfile -t ordem < <(printf '%s\n' "${ferramentas[@]}" |
      awk -v semente="$r" 'BEGIN { srand(semente) } { print rand() "\t" $0 }' | sort -g | cut -f2)
    for f in "${ordem[@]}"; do
      read -r t m < <(medir "$f" "$origem" "$estado")
      echo "$nome $sistema $estado $f round $r: $t s" >&2
      tempos[$f]+="$t "
      picos[$f]=$((${picos[$f]:-0} > m ? ${picos[$f]:-0} : m))
    done
  done
  local cp_t="" xargs_t="" lista
  [ -n "${tempos[cp]:-}" ] && cp_t=$(tr ' ' '\n' <<<"${tempos[cp]}" | grep . | mediana)
  [ -n "${tempos[xargs]:-}" ] && xargs_t=$(tr ' ' '\n' <<<"${tempos[xargs]}" | grep . | mediana)
  for f in "${ferramentas[@]}"; do
    lista=$(tr ' ' '\n' <<<"${tempos[$f]}" | grep .)
    local t
    t=$(mediana <<<"$lista")
    printf "%-20s %-6s %-6s %-28s %8.2f %8.2f %8.2f %8s %8s %9.1f\n" "$nome" "$sistema" "$estado" "$f" \
      "$(minimo <<<"$lista")" "$t" "$(maximo <<<"$lista")" "$(razao "$cp_t" "$t")" \
      "$(razao "$xargs_t" "$t")" "$(awk -v k="${picos[$f]}" 'BEGIN { print k / 1024 }')"
  done
}

estados=(morno)
[ "$frio" = 1 ] && estados+=(frio)
pequenos=(cp cp-a rsync tar xargs fpsync piso velkora velkora-p16 velkora-base velkora-base-p16
  velkora-sem-verificacao velkora-relendo velkora-base-relendo janela janela-pagina janela-base)
medios=(cp xargs fpsync velkora velkora-p16 velkora-base velkora-base-p16 velkora-sem-verificacao
  velkora-base-sem-verificacao janela janela-base)
mil=(cp rsync xargs fpsync velkora velkora-p16 velkora-base velkora-base-p16
  velkora-sem-verificacao janela janela-base)
for sistema in "${sistemas[@]}"; do
  area="$base/$sistema"
  for c in $conjuntos; do
    pastas_piso=""
    case $c in
      pequenos)
        pastas_piso=100
        criar_pequenos "$area/pequenos" 100
        conjunto "20000 x 4 KiB" "$area/pequenos" morno "${pequenos[@]}"
        [ "$frio" = 1 ] && conjunto "20000 x 4 KiB" "$area/pequenos" frio \
          cp xargs fpsync velkora velkora-p16 velkora-base velkora-base-p16 \
          velkora-sem-verificacao janela janela-base
        rm -rf "$area/pequenos"
        ;;
      medios)
        criar_medios "$area/medios"
        conjunto "200 x 8 MiB" "$area/medios" morno cp-a rsync tar "${medios[@]}"
        [ "$frio" = 1 ] && conjunto "200 x 8 MiB" "$area/medios" frio "${medios[@]}"
        rm -rf "$area/medios"
        ;;
      cem-mil)
        pastas_piso=500
        criar_pequenos "$area/cem-mil" 500
        conjunto "100000 x 4 KiB" "$area/cem-mil" morno \
          cp rsync xargs fpsync piso velkora velkora-p16 velkora-base velkora-base-p16 \
          velkora-sem-verificacao velkora-relendo velkora-base-relendo janela janela-base
        rm -rf "$area/cem-mil"
        ;;
      mil-20 | mil-100)
        criar_mil_por_pasta "$area/$c" "${c#mil-}"
        conjunto "${c#mil-} x 1000 x 100 B" "$area/$c" morno "${mil[@]}"
        rm -rf "${area:?}/$c"
        ;;
      grande)
        criar_grande "$area/grande"
        conjunto "1 x 2 GiB" "$area/grande" morno \
          cp rsync tar xargs velkora velkora-p16 velkora-base velkora-sem-verificacao \
          velkora-relendo velkora-base-relendo janela janela-base cp+diff
        rm -rf "$area/grande"
        ;;
      *) echo "unknown set: $c" >&2; exit 2 ;;
    esac
  done
done
