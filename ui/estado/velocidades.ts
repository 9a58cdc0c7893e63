// The measured speeds of the drives, shared by every screen for the page's life: the stored
// results, the tests running now and the last error of each drive, keyed by volume serial.

import { noAplicativo } from '../ponte';
import { testar_unidade, velocidades_salvas } from '../ponte/comandos';
import type { UnidadeDto, VelocidadeDto } from '../ponte/tipos';
import { criarLoja, mesclar as mesclarLoja } from './loja';

export interface EstadoVelocidades {
  velocidades: Readonly<Record<string, VelocidadeDto>>;
  testando: ReadonlySet<string>;
  erros: Readonly<Record<string, string>>;
}

export const velocidades = criarLoja<EstadoVelocidades>({
  velocidades: {},
  testando: new Set(),
  erros: {},
});
let carga: Promise<void> | null = null;

export const estadoVelocidades = velocidades.ler;
export const assinarVelocidades = velocidades.assinar;
const mesclar = (parcial: Partial<EstadoVelocidades>) => mesclarLoja(velocidades, parcial);

const textoDoErro = (erro: unknown) => (typeof erro === 'string' ? erro : String(erro));

// Once per page load: a rejected read is not tried again.
export function carregarVelocidades(): Promise<void> {
  if (!carga) {
    carga = noAplicativo
      ? velocidades_salvas().then(
          (salvas) => mesclar({ velocidades: { ...salvas, ...estadoVelocidades().velocidades } }),
          () => {},
        )
      : Promise.resolve();
  }
  return carga;
}

// A drive already under test is left alone; the promise ends with the test.
export async function testarVelocidade(unidade: UnidadeDto): Promise<void> {
  const { serie, raiz } = unidade;
  if (estadoVelocidades().testando.has(serie)) return;
  mesclar({
    testando: new Set(estadoVelocidades().testando).add(serie),
    erros: { ...estadoVelocidades().erros, [serie]: '' },
  });
  try {
    const medida = await testar_unidade(raiz, serie);
    mesclar({ velocidades: { ...estadoVelocidades().velocidades, [serie]: medida } });
  } catch (erro) {
    mesclar({ erros: { ...estadoVelocidades().erros, [serie]: textoDoErro(erro) } });
  } finally {
    const testando = new Set(estadoVelocidades().testando);
    testando.delete(serie);
    mesclar({ testando });
  }
}
