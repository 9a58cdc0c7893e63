import { ProvedorCopia, ProvedorEstado } from '../estado';
import { Estrutura } from './Estrutura';

// The root of the page's component tree.
export function Raiz() {
  return (
    <ProvedorEstado>
      <ProvedorCopia>
        <Estrutura />
      </ProvedorCopia>
    </ProvedorEstado>
  );
}
