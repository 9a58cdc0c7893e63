import { useSyncExternalStore } from 'react';
import { assinarVersao, lerVersao } from './versaoPrograma';

// The program's version once the shell has told it, else null.
export function useVersaoConhecida(): string | null {
  return useSyncExternalStore(assinarVersao, lerVersao);
}
