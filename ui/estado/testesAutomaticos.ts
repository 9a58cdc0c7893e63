// The speed tests the page runs on its own, once per page load, of the drives never measured:
// one after another, and none once the page's own copy exists (a test under way finishes).

import { noAplicativo } from '../ponte';
import type { UnidadeDto } from '../ponte/tipos';
import { carregarVelocidades, estadoVelocidades, testarVelocidade } from './velocidades';

export const LIVRE_MINIMO_TESTE = 2 * 1024 ** 3;

let rodou = false;

export async function testesAutomaticos(
  unidades: readonly UnidadeDto[],
  podeSeguir: () => boolean,
): Promise<void> {
  if (!noAplicativo || rodou) return;
  rodou = true;
  await carregarVelocidades();
  const medidas = estadoVelocidades().velocidades;
  const pendentes = unidades.filter(
    (u) =>
      !u.rede &&
      u.tipo !== 'Rede' &&
      u.livre >= LIVRE_MINIMO_TESTE &&
      !Object.hasOwn(medidas, u.serie),
  );
  for (const unidade of pendentes) {
    if (!podeSeguir()) return;
    await testarVelocidade(unidade);
  }
}
