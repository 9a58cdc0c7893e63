import type { ReactNode } from 'react';
import { juntarClasses } from '../kit';

export interface PropsBotaoBarraTitulo {
  rotulo: string;
  aoClicar: () => void;
  children: ReactNode;
  className?: string;
}

// Title-bar buttons are left out of the Tab order, as a native frame's are.
export function BotaoBarraTitulo({ rotulo, aoClicar, children, className }: PropsBotaoBarraTitulo) {
  return (
    <button
      type="button"
      className={juntarClasses('barra-titulo-botao', className)}
      aria-label={rotulo}
      title={rotulo}
      tabIndex={-1}
      onClick={aoClicar}
    >
      {children}
    </button>
  );
}
