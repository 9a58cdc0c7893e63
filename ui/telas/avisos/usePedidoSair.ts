import { useCallback, useEffect, useState } from 'react';
import { ouvirPedirSair } from '../../ponte/comandos';
import { noAplicativo } from '../../ponte';

// Whether the shell has asked the page to quit and the request is not answered yet. Kept by the
// layout for the page's whole life, so a request that arrives in the mini window, or while the
// confirmation is not mounted, is still answered.
export function usePedidoSair(): { pedindo: boolean; aoAtender: () => void } {
  const [pedindo, setPedindo] = useState(false);
  useEffect(() => {
    if (!noAplicativo) return;
    let ativo = true;
    let cancelar: (() => void) | null = null;
    ouvirPedirSair(() => setPedindo(true))
      .then((c) => {
        if (ativo) cancelar = c;
        else c();
      })
      .catch(() => {});
    return () => {
      ativo = false;
      cancelar?.();
    };
  }, []);
  const aoAtender = useCallback(() => setPedindo(false), []);
  return { pedindo, aoAtender };
}
