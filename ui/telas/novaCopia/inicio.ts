// What keeps the new copy from starting, checked in this order: no destination, a destination
// on a drive that is not connected (its mount point is only an empty folder of the system disk),
// not enough room on the destination drive, a move not yet confirmed.

import type { Modo, UnidadeDto } from '../../ponte/tipos';

export type Impedimento = 'semDestino' | 'desconectada' | 'espaco' | 'mover';

export interface PedidoInicio {
  destino: string | null;
  // the mount point of the destination's drive when that drive is not connected
  desconectada: string | null;
  modo: Modo;
  totalBytes: number;
  // null when the destination's drive is not in the list read at mount: no space check then.
  unidadeDestino: UnidadeDto | null;
  mesmaUnidade: boolean;
  moverConfirmado: boolean;
}

// A move within one drive renames in place and needs no room.
export const espacoNecessario = (modo: Modo, mesmaUnidade: boolean, totalBytes: number) =>
  modo === 'mover' && mesmaUnidade ? 0 : totalBytes;

export function impedimentoInicio(pedido: PedidoInicio): Impedimento | null {
  if (!pedido.destino) return 'semDestino';
  if (pedido.desconectada !== null) return 'desconectada';
  const precisa = espacoNecessario(pedido.modo, pedido.mesmaUnidade, pedido.totalBytes);
  if (pedido.unidadeDestino && precisa > pedido.unidadeDestino.livre) return 'espaco';
  if (pedido.modo === 'mover' && !pedido.moverConfirmado) return 'mover';
  return null;
}
