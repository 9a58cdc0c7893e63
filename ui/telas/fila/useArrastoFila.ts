import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';
import { reordenar_fila } from '../../ponte/comandos';
import type { LinhaFila } from '../../ponte/tipos';
import {
  iniciarArrasto,
  linhasNoArrasto,
  moverArrasto,
  soltarArrasto,
  type Arrasto,
} from './arrastoFila';

export interface ArrastoFila {
  arrasto: Arrasto | null;
  linhas: LinhaFila[];
  pressionar: (id: number, evento: PointerEvent<HTMLElement>) => void;
  mover: (evento: PointerEvent<HTMLElement>) => void;
  soltar: () => void;
  cancelar: () => void;
}

// Pointer handling of the drag handles. The drop is sent whole (every id, finished tasks
// included) and shown at once; the backend's next listing confirms it.
export function useArrastoFila(
  itens: LinhaFila[],
  setItens: (itens: LinhaFila[]) => void,
): ArrastoFila {
  const [arrasto, setArrastoEstado] = useState<Arrasto | null>(null);
  const atual = useRef<Arrasto | null>(null);
  const itensAtuais = useRef(itens);
  useEffect(() => {
    itensAtuais.current = itens;
  }, [itens]);

  const definir = useCallback((novo: Arrasto | null) => {
    atual.current = novo;
    setArrastoEstado(novo);
  }, []);

  const pressionar = useCallback(
    (id: number, evento: PointerEvent<HTMLElement>) => {
      if (evento.button !== 0) return;
      const linha = evento.currentTarget.closest('.fila-item');
      const altura = linha?.getBoundingClientRect().height ?? 0;
      evento.currentTarget.setPointerCapture?.(evento.pointerId);
      evento.preventDefault();
      const ids = itensAtuais.current.map((item) => item.id);
      definir(iniciarArrasto(id, evento.clientY, altura, ids));
    },
    [definir],
  );

  const mover = useCallback(
    (evento: PointerEvent<HTMLElement>) => {
      if (atual.current) definir(moverArrasto(atual.current, evento.clientY));
    },
    [definir],
  );

  const soltar = useCallback(() => {
    const fim = atual.current;
    if (!fim) return;
    definir(null);
    const ordem = soltarArrasto(fim, itensAtuais.current);
    if (!ordem) return;
    setItens(linhasNoArrasto(fim, itensAtuais.current));
    reordenar_fila(ordem).catch(() => {});
  }, [definir, setItens]);

  // A cancelled pointer (the system took it) changes nothing.
  const cancelar = useCallback(() => definir(null), [definir]);

  const linhas = arrasto ? linhasNoArrasto(arrasto, itens) : itens;
  return { arrasto, linhas, pressionar, mover, soltar, cancelar };
}
