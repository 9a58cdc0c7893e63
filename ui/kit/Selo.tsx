import type { ReactNode } from 'react';

export type TipoSelo = 'neutro' | 'ativo' | 'sucesso' | 'atencao';

export interface PropsSelo {
  tipo?: TipoSelo;
  children?: ReactNode;
}

export function Selo({ tipo = 'neutro', children }: PropsSelo) {
  return <span className={`selo selo-${tipo}`}>{children}</span>;
}
