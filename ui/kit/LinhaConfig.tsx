import type { ReactNode } from 'react';

export interface PropsLinhaConfig {
  titulo: ReactNode;
  descricao?: ReactNode;
  children?: ReactNode;
}

export function LinhaConfig({ titulo, descricao, children }: PropsLinhaConfig) {
  return (
    <div className="linha-config">
      <div className="linha-config-textos">
        <div className="linha-config-titulo">{titulo}</div>
        {descricao && <div className="linha-config-desc">{descricao}</div>}
      </div>
      {children}
    </div>
  );
}
