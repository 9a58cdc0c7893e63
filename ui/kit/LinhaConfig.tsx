import type { ReactNode } from 'react';

export interface PropsLinhaConfig {
  titulo: ReactNode;
  descricao?: ReactNode;
  children?: ReactNode;
}

export function LinhaConfig({ titulo, descricao, children }: PropsLinhaConfig) {
  return (
    // A control taking the focus brings its whole row into view, not only itself (the last row
    // would stay half hidden under the scroll box's edge).
    <div
      className="linha-config"
      onFocus={(evento) => evento.currentTarget.scrollIntoView?.({ block: 'nearest' })}
    >
      <div className="linha-config-textos">
        <div className="linha-config-titulo">{titulo}</div>
        {descricao && <div className="linha-config-desc">{descricao}</div>}
      </div>
      {children}
    </div>
  );
}
