// How a drive is named, described and measured on the screens that show drives.

import { traduzir } from '../base/idioma';
import type { UnidadeDto } from '../ponte/tipos';

export function descricaoUnidade(unidade: UnidadeDto): string {
  let tipo: string;
  if (unidade.rede) tipo = traduzir('Rede');
  else if (unidade.tipo === 'Desconhecido')
    tipo = traduzir(unidade.removivel ? 'Removível' : 'Disco');
  else tipo = traduzir(unidade.tipo);
  return unidade.sistemaArquivos ? `${tipo} · ${unidade.sistemaArquivos}` : tipo;
}

export function nomeUnidade(unidade: UnidadeDto): string {
  if (unidade.rotulo) return unidade.rotulo;
  if (unidade.rede) return traduzir('Unidade de rede');
  return traduzir(unidade.removivel ? 'Removível' : 'Disco local');
}

// The used share of the drive, in percent.
export const ocupacaoUnidade = (unidade: UnidadeDto) =>
  (100 * (unidade.total - unidade.livre)) / Math.max(1, unidade.total);
