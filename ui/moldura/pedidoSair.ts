import { createContext } from 'react';

// A quit request from the program (closing the window or the tray's quit while copies run),
// held until the quit confirmation takes it: it may arrive in mini mode or before the
// confirmation has mounted.
export interface PedidoSair {
  pedido: boolean;
  atender: () => void;
}

export const ContextoPedidoSair = createContext<PedidoSair>({ pedido: false, atender: () => {} });
