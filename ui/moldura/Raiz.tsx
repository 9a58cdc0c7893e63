import { ProvedorCopia, ProvedorEstado } from '../estado';
import { AnuncioCopia } from './AnuncioCopia';
import { Estrutura } from './Estrutura';

// The root of the page's component tree.
export function Raiz() {
  return (
    <ProvedorEstado>
      <ProvedorCopia>
        <Estrutura />
        <AnuncioCopia />
      </ProvedorCopia>
    </ProvedorEstado>
  );
}
