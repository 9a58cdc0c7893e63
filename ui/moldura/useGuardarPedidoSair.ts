import { useCallback, useMemo, useState } from 'react';
import { ouvirPedirSair } from '../ponte/comandos';
import type { PedidoSair } from './pedidoSair';
import { useEvento } from './useEvento';

// Run by the layout, which stays mounted in mini mode too, so no request is lost.
export function useGuardarPedidoSair(): PedidoSair {
  const [pedido, setPedido] = useState(false);
  useEvento(ouvirPedirSair, () => setPedido(true));
  const atender = useCallback(() => setPedido(false), []);
  return useMemo(() => ({ pedido, atender }), [pedido, atender]);
}
