// Which listed drive holds a path. On Linux a drive's `raiz` is its mount point (no trailing
// "/", except "/" itself) and the holder is the listed mount point that is the longest prefix of
// the path at a folder boundary, so "/media/u/Xa" is not on "/media/u/X". Names are compared
// exactly. A path under one of the removable-media folders whose own drive is not listed is on
// a drive that is not connected: its mount point is then only an empty folder of the system
// disk, and nothing must be copied there.

import type { UnidadeDto } from '../ponte/tipos';

export type LocalDoCaminho =
  | { tipo: 'unidade'; unidade: UnidadeDto }
  | { tipo: 'desconectada'; pontoDeMontagem: string }
  | { tipo: 'nenhuma' };

// Each area with the number of names below it that make a mount point (udisks mounts at
// /media/<user>/<label> and /run/media/<user>/<label>; /mnt/<name> by hand).
const areasRemoviveis: readonly [string, number][] = [
  ['/run/media', 2],
  ['/media', 2],
  ['/mnt', 1],
];

const ehCaminhoWindows = (caminho: string) => /^[A-Za-z]:\\|^\\\\/.test(caminho);

function semBarraFinal(caminho: string): string {
  const limpo = caminho.replace(/\/+$/, '');
  return limpo === '' ? '/' : limpo;
}

export const estaDentro = (caminho: string, pasta: string) =>
  caminho === pasta || pasta === '/' || caminho.startsWith(pasta + '/');

// The mount point a path under a removable-media folder would have, or null outside them.
export function pontoDeMontagemEsperado(caminho: string): string | null {
  for (const [area, niveis] of areasRemoviveis) {
    if (!caminho.startsWith(area + '/')) continue;
    const nomes = caminho
      .slice(area.length + 1)
      .split('/')
      .filter((nome) => nome !== '');
    if (nomes.length === 0) return null;
    return [area, ...nomes.slice(0, niveis)].join('/');
  }
  return null;
}

function areaDe(caminho: string): string | null {
  for (const [area] of areasRemoviveis) if (caminho.startsWith(area + '/')) return area;
  return null;
}

export function localizarCaminho(
  unidades: readonly UnidadeDto[],
  caminho: string | null | undefined,
): LocalDoCaminho {
  if (!caminho) return { tipo: 'nenhuma' };
  if (ehCaminhoWindows(caminho)) {
    const raiz = caminho.slice(0, 3).toUpperCase();
    const unidade = unidades.find((u) => u.raiz.toUpperCase() === raiz);
    return unidade ? { tipo: 'unidade', unidade } : { tipo: 'nenhuma' };
  }
  if (!caminho.startsWith('/')) return { tipo: 'nenhuma' };
  const alvo = semBarraFinal(caminho);
  let melhor: UnidadeDto | null = null;
  let melhorRaiz = '';
  for (const unidade of unidades) {
    const raiz = semBarraFinal(unidade.raiz);
    if (!raiz.startsWith('/') || !estaDentro(alvo, raiz)) continue;
    if (melhor === null || raiz.length > melhorRaiz.length) {
      melhor = unidade;
      melhorRaiz = raiz;
    }
  }
  const area = areaDe(alvo);
  if (area !== null && (melhor === null || !estaDentro(melhorRaiz, area))) {
    const pontoDeMontagem = pontoDeMontagemEsperado(alvo);
    if (pontoDeMontagem !== null) return { tipo: 'desconectada', pontoDeMontagem };
  }
  return melhor ? { tipo: 'unidade', unidade: melhor } : { tipo: 'nenhuma' };
}

// The drive that holds the path, or null: for no path, no listed holder, or a drive that is not
// connected (never the system disk under its empty mount point).
export function unidadeDoCaminho(
  unidades: readonly UnidadeDto[],
  caminho: string | null | undefined,
): UnidadeDto | null {
  const local = localizarCaminho(unidades, caminho);
  return local.tipo === 'unidade' ? local.unidade : null;
}
