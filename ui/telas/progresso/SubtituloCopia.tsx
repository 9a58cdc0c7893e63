import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { usePercentual } from '../../estado/usePercentual';
import { palavraDoFim } from '../copia/figuras';

export function SubtituloCopia({ tela }: { tela: 'copiando' | 'concluido' }) {
  const { progresso, ativa, relatorio } = useCopia();
  const percentual = Math.floor(usePercentual());
  if (tela === 'concluido') return <>{traduzir(palavraDoFim(relatorio))}</>;
  const estado = progresso?.pausado ? 'Pausado' : ativa?.modo === 'mover' ? 'Movendo' : 'Copiando';
  return (
    <>
      {traduzir(estado)}
      {' · '}
      <span className="mono cp-subtitulo-pct">{percentual}%</span>
    </>
  );
}
