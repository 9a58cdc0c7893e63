#!/usr/bin/env bash
# The queue and project screens in the real window under Xvfb: the test program, driven by
# telas_fila_projetos_roteiro.js inside its page, shows a queue with a finished, a copying and
# a waiting task, the saved projects and the editor; their pictures are kept in the artefacts
# folder.
#
#   telas_fila_projetos_xvfb.sh <velkora-copy-teste> <artefacts folder>
set -euo pipefail

if [ "${1:-}" != "--na-tela" ]; then
  programa=$1
  artefatos=$2
  mkdir -p "$artefatos"
  raiz=$(mktemp -d /tmp/velkora-fila-XXXXXX)
  trap 'rm -rf "$raiz"' EXIT
  for pasta in home config cache data run appdata sinais; do mkdir -m 700 "$raiz/$pasta"; done
  export HOME=$raiz/home XDG_CONFIG_HOME=$raiz/config XDG_CACHE_HOME=$raiz/cache
  export XDG_DATA_HOME=$raiz/data XDG_RUNTIME_DIR=$raiz/run APPDATA=$raiz/appdata
  unset VELKORA_PONTE

  mkdir -p "$raiz/origem/notas" "$raiz/origem/videos" "$raiz/origem/fotos" "$raiz/destino"
  echo "nota" >"$raiz/origem/notas/nota.txt"
  # Many files, so the speed limit shows as a steady rate.
  for n in $(seq 48); do head -c $((1 << 20)) /dev/zero >"$raiz/origem/videos/video-$n.mov"; done
  head -c $((8 << 20)) /dev/zero >"$raiz/origem/fotos/foto.raw"

  # Two saved projects, one of them run yesterday.
  projetos=$raiz/appdata/VelkoraCopy/projetos
  mkdir -m 700 -p "$projetos"
  ontem=$(( ($(date +%s) - 86400) * 1000 ))
  cat >"$projetos/pfotos.json" <<JSON
{"id": "pfotos", "nome": "Backup de fotos", "origens": ["$raiz/origem/fotos", "$raiz/origem/notas"],
 "destino": "$raiz/destino", "modo": "sincronizar", "seJaExistir": "substituirSeMaisNovo",
 "verificar": true, "manterDatas": true, "ignorarOcultos": true, "ignorarPadroes": ["*.tmp"],
 "ultimaExecucao": {"quandoMs": $ontem, "bytes": 8388608, "arquivos": 1, "duracaoMs": 4200,
  "erros": 0, "cancelada": false}, "criadoMs": 1}
JSON
  cat >"$projetos/pvideos.json" <<JSON
{"id": "pvideos", "nome": "Vídeos para o NAS", "origens": ["$raiz/origem/videos"],
 "destino": "$raiz/destino", "modo": "copiar", "seJaExistir": "perguntar", "verificar": false,
 "manterDatas": true, "ignorarOcultos": false, "ignorarPadroes": [], "ultimaExecucao": null,
 "criadoMs": 2}
JSON
  chmod 600 "$projetos"/*.json
  { echo "window.__RAIZ_VELKORA = $(printf '%s' "$raiz" | python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))');"
    cat "$(dirname "$0")/telas_fila_projetos_roteiro.js"; } >"$raiz/roteiro.js"
  export VELKORA_ROTEIRO=$raiz/roteiro.js RAIZ_TESTE=$raiz
  # No automatic speed test of a real disk: every drive already has a measured speed.
  node "$(dirname "$0")/../e2e/velocidades_conhecidas.mjs" "$programa" "$raiz" >/dev/null
  # Not exec: the clean-up trap above must outlive the run.
  "$(dirname "$0")/com_xvfb.sh" "$0" --na-tela "$programa" "$artefatos"
  exit
fi

programa=$2
artefatos=$3
raiz=$RAIZ_TESTE
# shellcheck source=fotos_roteiro.sh
source "$(dirname "$0")/fotos_roteiro.sh"
iniciar_programa "$programa" "$artefatos" telas-fila

fotografar fila fila.png
fotografar projetos projetos.png
fotografar editor projeto-editor.png
if [ "$falhas" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$falhas"
