// The measured speeds of the drives, shared by every screen for the page's life: the stored
// results, the tests running now and the last error of each drive, keyed by volume serial.

import { noAplicativo } from '../ponte';
import { testar_unidade, velocidades_salvas } from '../ponte/comandos';
import type { UnidadeDto, VelocidadeDto } from '../ponte/tipos';

export interface EstadoVelocidades {
  velocidades: Readonly<Record<string, VelocidadeDto>>;
  testando: ReadonlySet<string>;
  erros: Readonly<Record<string, string>>;
}

let estado: EstadoVelocidades = { velocidades: {}, testando: new Set(), erros: {} };
const assinantes = new Set<() => void>();
let carga: Promise<void> | null = null;

export const estadoVelocidades = (): EstadoVelocidades => estado;

export function assinarVelocidades(aoMudar: () => void): () => void {
  assinantes.add(aoMudar);
  return () => assinantes.delete(aoMudar);
}

function mesclar(parcial: Partial<EstadoVelocidades>): void {
  estado = { ...estado, ...parcial };
  for (const aoMudar of [...assinantes]) aoMudar();
}

const textoDoErro = (erro: unknown) => (typeof erro === 'string' ? erro : String(erro));

// Once per page load: a rejected read is not tried again.
export function carregarVelocidades(): Promise<void> {
  if (!carga) {
    carga = noAplicativo
      ? velocidades_salvas().then(
          (salvas) => mesclar({ velocidades: { ...salvas, ...estado.velocidades } }),
          () => {},
        )
      : Promise.resolve();
  }
  return carga;
}

// A drive already under test is left alone; the promise ends with the test.
export async function testarVelocidade(unidade: UnidadeDto): Promise<void> {
  const { serie, raiz } = unidade;
  if (estado.testando.has(serie)) return;
  mesclar({
    testando: new Set(estado.testando).add(serie),
    erros: { ...estado.erros, [serie]: '' },
  });
  try {
    const medida = await testar_unidade(raiz, serie);
    mesclar({ velocidades: { ...estado.velocidades, [serie]: medida } });
  } catch (erro) {
    mesclar({ erros: { ...estado.erros, [serie]: textoDoErro(erro) } });
  } finally {
    const testando = new Set(estado.testando);
    testando.delete(serie);
    mesclar({ testando });
  }
}
