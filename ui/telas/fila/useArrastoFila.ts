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

// Where the dragged row stood at the press, in the window's coordinates.
export interface CaixaArrasto {
  top: number;
  left: number;
  width: number;
}

export interface ArrastoFila {
  arrasto: Arrasto | null;
  caixa: CaixaArrasto | null;
  pressionar: (id: number, evento: PointerEvent<HTMLElement>) => void;
}

// Pointer handling of the drag handles. The pointer is followed on the window, so a drag that
// drifts sideways, runs past the list or loses its capture still ends where it is released.
// The drop is sent whole (every id, finished tasks included) and shown at once; the backend's
// next listing confirms it.
export function useArrastoFila(
  itens: LinhaFila[],
  setItens: (itens: LinhaFila[]) => void,
): ArrastoFila {
  const [arrasto, setArrastoEstado] = useState<Arrasto | null>(null);
  const [caixa, setCaixa] = useState<CaixaArrasto | null>(null);
  const atual = useRef<Arrasto | null>(null);
  const itensAtuais = useRef(itens);
  const encerrar = useRef<(() => void) | null>(null);
  useEffect(() => {
    itensAtuais.current = itens;
  }, [itens]);
  useEffect(() => () => encerrar.current?.(), []);

  const definir = useCallback((novo: Arrasto | null) => {
    atual.current = novo;
    setArrastoEstado(novo);
  }, []);

  const pressionar = useCallback(
    (id: number, evento: PointerEvent<HTMLElement>) => {
      if (evento.button !== 0 || atual.current) return;
      const linha = evento.currentTarget.closest('.fila-item');
      const retangulo = linha?.getBoundingClientRect();
      evento.currentTarget.setPointerCapture?.(evento.pointerId);
      evento.preventDefault();
      const ponteiro = evento.pointerId;
      const ids = itensAtuais.current.map((item) => item.id);
      definir(iniciarArrasto(id, evento.clientY, retangulo?.height ?? 0, ids));
      setCaixa({
        top: retangulo?.top ?? 0,
        left: retangulo?.left ?? 0,
        width: retangulo?.width ?? 0,
      });

      const doPonteiro = (e: globalThis.PointerEvent) =>
        e.pointerId === undefined || e.pointerId === ponteiro;
      const mover = (e: globalThis.PointerEvent) => {
        if (atual.current && doPonteiro(e)) definir(moverArrasto(atual.current, e.clientY));
      };
      const fim = (soltou: boolean) => (e: globalThis.PointerEvent) => {
        const ultimo = atual.current;
        if (!ultimo || !doPonteiro(e)) return;
        parar();
        definir(null);
        setCaixa(null);
        // A cancelled pointer (the system took it) changes nothing.
        if (!soltou) return;
        const solto = moverArrasto(ultimo, e.clientY);
        const ordem = soltarArrasto(solto, itensAtuais.current);
        if (!ordem) return;
        setItens(linhasNoArrasto(solto, itensAtuais.current));
        reordenar_fila(ordem).catch(() => {});
      };
      const soltar = fim(true);
      const cancelar = fim(false);
      const parar = () => {
        window.removeEventListener('pointermove', mover);
        window.removeEventListener('pointerup', soltar);
        window.removeEventListener('pointercancel', cancelar);
        encerrar.current = null;
      };
      window.addEventListener('pointermove', mover);
      window.addEventListener('pointerup', soltar);
      window.addEventListener('pointercancel', cancelar);
      encerrar.current = parar;
    },
    [definir, setItens],
  );

  return { arrasto, caixa, pressionar };
}
