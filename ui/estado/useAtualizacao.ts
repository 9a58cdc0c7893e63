import { useSyncExternalStore } from 'react';
import { assinarAtualizacao, lerAtualizacao, type EstadoAtualizacao } from './atualizacao';

export function useAtualizacao(): EstadoAtualizacao {
  return useSyncExternalStore(assinarAtualizacao, lerAtualizacao);
}
