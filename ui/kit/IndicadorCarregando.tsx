import { traduzir } from '../base/idioma';

export interface PropsIndicadorCarregando {
  tamanho?: number;
  rotulo?: string;
}

export function IndicadorCarregando({ tamanho = 18, rotulo }: PropsIndicadorCarregando) {
  const linha = Math.max(2, Math.round(tamanho / 8));
  const raio = (tamanho - linha) / 2;
  const volta = 2 * Math.PI * raio;
  return (
    <span
      className="carregando"
      role="status"
      aria-label={rotulo ?? traduzir('Carregando')}
      style={{ width: tamanho, height: tamanho }}
    >
      <svg
        width={tamanho}
        height={tamanho}
        viewBox={`0 0 ${tamanho} ${tamanho}`}
        aria-hidden="true"
      >
        <circle
          className="carregando-trilho"
          cx={tamanho / 2}
          cy={tamanho / 2}
          r={raio}
          fill="none"
          strokeWidth={linha}
        />
        <circle
          className="carregando-arco"
          cx={tamanho / 2}
          cy={tamanho / 2}
          r={raio}
          fill="none"
          strokeWidth={linha}
          strokeLinecap="round"
          strokeDasharray={`${volta / 4} ${volta}`}
        />
      </svg>
    </span>
  );
}
