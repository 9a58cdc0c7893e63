import type { ReactNode } from 'react';
import { traduzir } from '../../base/idioma';

interface PropsAcao {
  titulo: string;
  linha: ReactNode;
  primaria?: boolean;
  aoEscolher: () => void;
}

export function AcaoConflito({ titulo, linha, primaria, aoEscolher }: PropsAcao) {
  return (
    <button
      type="button"
      className={primaria ? 'cf-acao cf-acao-primaria' : 'cf-acao'}
      onClick={aoEscolher}
    >
      <strong>{traduzir(titulo)}</strong>
      <span className="cf-acao-linha">{linha}</span>
    </button>
  );
}
