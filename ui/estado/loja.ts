import { useSyncExternalStore } from 'react';

// A page-wide value outside React: replaced whole or in part, each change told to whoever
// follows it (useLoja re-renders the components that read it).
export interface Loja<T> {
  ler: () => T;
  definir: (valor: T) => void;
  assinar: (aoMudar: () => void) => () => void;
}

export function criarLoja<T>(inicial: T): Loja<T> {
  let valor = inicial;
  const assinantes = new Set<() => void>();
  return {
    ler: () => valor,
    definir: (novo) => {
      valor = novo;
      for (const aoMudar of [...assinantes]) aoMudar();
    },
    assinar: (aoMudar) => {
      assinantes.add(aoMudar);
      return () => assinantes.delete(aoMudar);
    },
  };
}

// Some fields of an object store changed, the rest as they were.
export function mesclar<T extends object>(loja: Loja<T>, campos: Partial<T>): void {
  loja.definir({ ...loja.ler(), ...campos });
}

export function useLoja<T>(loja: Loja<T>): T {
  return useSyncExternalStore(loja.assinar, loja.ler);
}
