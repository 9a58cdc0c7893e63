import { useEffect, useRef, useState } from 'react';
import { haDialogoAberto } from '../../kit';
import { observarArrastoDeArquivos } from '../../ponte/arrasto';

// Files dragged over the window mark the source list; a drop anywhere on the window hands its
// paths over. Every drop ends the mark, also one that brings no paths the page can take. While a
// dialog is open the screen behind it takes no drop, and nothing is marked.
export function useArrastoOrigens(aoSoltar: (caminhos: string[]) => void): boolean {
  const [arrastando, definirArrastando] = useState(false);
  const soltar = useRef(aoSoltar);
  useEffect(() => {
    soltar.current = aoSoltar;
  }, [aoSoltar]);
  useEffect(
    () =>
      observarArrastoDeArquivos((arrasto) => {
        if (arrasto.tipo === 'enter' || arrasto.tipo === 'over') {
          definirArrastando(!haDialogoAberto());
          return;
        }
        definirArrastando(false);
        if (arrasto.tipo === 'drop' && arrasto.caminhos.length > 0 && !haDialogoAberto())
          soltar.current(arrasto.caminhos);
      }),
    [],
  );
  return arrastando;
}
