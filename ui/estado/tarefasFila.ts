import type { EstadoLinhaFila } from '../ponte/tipos';

// Waiting, copying or paused; the others have finished.
export const tarefaAtiva = (estado: EstadoLinhaFila) =>
  estado === 'naFila' || estado === 'copiando' || estado === 'pausada';
