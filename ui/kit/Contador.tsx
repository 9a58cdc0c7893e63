import type { ReactNode } from 'react';
import { juntarClasses } from './juntarClasses';

export interface PropsContador {
  ativo?: boolean;
  children?: ReactNode;
}

export function Contador({ ativo, children }: PropsContador) {
  return <span className={juntarClasses('contador', ativo && 'contador-ativo')}>{children}</span>;
}
