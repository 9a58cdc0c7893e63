import type { ReactNode } from 'react';
import { juntarClasses } from './juntarClasses';

export interface PropsMetrica {
  rotulo: ReactNode;
  valor: ReactNode;
  unidade?: ReactNode;
  alerta?: boolean;
}

export function Metrica({ rotulo, valor, unidade, alerta }: PropsMetrica) {
  return (
    <div className={juntarClasses('cartao', 'metrica', alerta && 'metrica-alerta')}>
      <div className="rotulo-caixa metrica-rotulo">{rotulo}</div>
      <div className="metrica-valor mono">
        {valor}
        {unidade !== undefined && unidade !== null && (
          <>
            {' '}
            <span className="metrica-unidade">{unidade}</span>
          </>
        )}
      </div>
    </div>
  );
}
