import { partesVelocidade } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { alturasDoGrafico, BARRAS_GRAFICO, picoDoHistorico } from '../copia/figuras';

export function GraficoVelocidade({ historico }: { historico: readonly number[] }) {
  const pico = picoDoHistorico(historico);
  const textoPico = partesVelocidade(pico).join(' ');
  const alturas = alturasDoGrafico(historico);
  return (
    <div className="cartao cp-painel cp-grafico">
      <div className="cp-painel-cabeca">
        <span className="rotulo-caixa">{traduzir('Velocidade nos últimos 30 s')}</span>
        {pico > 0 && (
          <span className="cp-pico mono">
            {traduzir('pico {velocidade}', { velocidade: textoPico })}
          </span>
        )}
      </div>
      <div
        className="cp-barras"
        role="img"
        aria-label={traduzir('Velocidade nos últimos 30 segundos, pico de {velocidade}', {
          velocidade: textoPico,
        })}
      >
        {alturas.map((altura, k) => (
          <div
            key={k}
            className={k === BARRAS_GRAFICO - 1 ? 'cp-barra cp-barra-atual' : 'cp-barra'}
            style={{ height: `${altura}%` }}
          />
        ))}
      </div>
    </div>
  );
}
