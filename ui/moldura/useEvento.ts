import { useEffect, useRef } from 'react';

type Ouvir<A extends unknown[]> = (callback: (...dados: A) => void) => Promise<() => void>;

// Listens to one of the program's events while mounted, always calling the latest callback.
// Outside the program the subscription fails and nothing comes.
export function useEvento<A extends unknown[]>(
  ouvir: Ouvir<A>,
  aoReceber: (...dados: A) => void,
): void {
  const atual = useRef(aoReceber);
  useEffect(() => {
    atual.current = aoReceber;
  });
  useEffect(() => {
    let ativo = true;
    let parar: (() => void) | null = null;
    ouvir((...dados) => atual.current(...dados))
      .then((cancelar) => {
        if (ativo) parar = cancelar;
        else cancelar();
      })
      .catch(() => {});
    return () => {
      ativo = false;
      parar?.();
    };
  }, [ouvir]);
}
