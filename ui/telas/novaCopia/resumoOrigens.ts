import { pastaPai } from '../../base/caminhos';
import { traduzir } from '../../base/idioma';
import type { ResumoOrigem } from '../../ponte/tipos';

// One line for the sources: the path of a single one, the folder that holds them all, or how
// many there are. Names are case-sensitive, so parents compare exactly.
export function resumoOrigens(origens: readonly ResumoOrigem[]): string {
  if (origens.length === 0) return '';
  if (origens.length === 1) return origens[0].caminho;
  const pais = new Set(origens.map((o) => pastaPai(o.caminho)));
  if (pais.size === 1) return [...pais][0];
  return traduzir('{n} itens selecionados', { n: origens.length });
}
