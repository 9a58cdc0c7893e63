import { traduzir } from '../base/idioma';
import { useCopia, useEstado, usePercentual } from '../estado';
import { BarraProgresso } from '../kit';

// The page copy's card at the foot of the sidebar: back to its progress, or on to its report.
export function CartaoCopiaLateral() {
  const { irPara } = useEstado();
  const { relatorio, progresso, ativa } = useCopia();
  const percentual = usePercentual();
  const estado = relatorio
    ? traduzir(relatorio.cancelada ? 'Cancelada' : 'Concluída')
    : progresso?.pausado
      ? traduzir('Pausado')
      : traduzir(ativa?.modo === 'mover' ? 'Movendo' : 'Copiando');
  const figura = relatorio ? traduzir('ver resumo') : `${Math.floor(percentual)}%`;
  const dica = traduzir(relatorio ? 'Ver o resumo da cópia' : 'Voltar para a cópia em andamento');
  return (
    <button
      type="button"
      className="lateral-copia"
      title={dica}
      onClick={() => irPara(relatorio ? 'concluido' : 'copiando')}
    >
      <span className="lateral-copia-linha">
        <span className="lateral-copia-estado">{estado}</span>
        <span className="lateral-copia-figura mono">{figura}</span>
      </span>
      <span className="lateral-copia-nome">{ativa?.nome}</span>
      <BarraProgresso valor={percentual} variante="fina" rotulo={traduzir('Progresso da cópia')} />
    </button>
  );
}
