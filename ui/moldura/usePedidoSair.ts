import { useContext } from 'react';
import { ContextoPedidoSair, type PedidoSair } from './pedidoSair';

// For the quit confirmation: whether a quit request waits, and the call that takes it.
export function usePedidoSair(): PedidoSair {
  return useContext(ContextoPedidoSair);
}
