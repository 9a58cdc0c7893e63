import { useEffect, useState } from 'react';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { usePercentual } from '../../estado/usePercentual';
import { Botao } from '../../kit/Botao';
import { traduzirJsx } from '../../kit/interpolar';
import { FOCO_INICIAL, Modal } from '../../kit/Modal';
import { copias_rodando, sair_app } from '../../ponte/comandos';

interface Props {
  // A quit request of the shell waits to be answered (usePedidoSair).
  pedindo: boolean;
  aoAtender: () => void;
}

// The shell asks only while copies run; the page answers with nothing (stay) or `sair_app`.
// When none runs any more by the time it asks, the program quits without asking.
export function ConfirmarSaida({ pedindo, aoAtender }: Props) {
  const { idAtivo, relatorio } = useCopia();
  const percentual = Math.floor(usePercentual());
  const [aberto, setAberto] = useState(false);
  const [saindo, setSaindo] = useState(false);

  useEffect(() => {
    if (!pedindo) return;
    aoAtender();
    copias_rodando()
      .catch(() => 1)
      .then((rodando) => {
        if (rodando > 0) setAberto(true);
        else sair_app().catch(() => {});
      });
  }, [pedindo, aoAtender]);

  const sair = () => {
    setSaindo(true);
    sair_app().catch(() => setSaindo(false));
  };
  const fechar = () => {
    if (!saindo) setAberto(false);
  };

  const copiaDaPagina = idAtivo !== null && relatorio === null;
  return (
    <Modal
      aberto={aberto}
      aoFechar={fechar}
      tipo="alerta"
      icone="alerta"
      titulo={traduzir('Sair do Velkora Copy?')}
      acoes={
        <>
          <Botao disabled={saindo} onClick={fechar} {...{ [FOCO_INICIAL]: '' }}>
            {traduzir('Continuar copiando')}
          </Botao>
          <Botao variante="primario" disabled={saindo} onClick={sair}>
            {traduzir(saindo ? 'Parando…' : 'Sair')}
          </Botao>
        </>
      }
    >
      {copiaDaPagina
        ? traduzirJsx(
            'Há uma cópia em andamento ({pct}). Se sair agora, ela para e pode ser retomada quando você abrir o app de novo.',
            { pct: <span className="mono">{percentual}%</span> },
          )
        : traduzir(
            'Há uma tarefa da Fila em andamento. Se sair agora, ela para e continua na Fila quando você abrir o app de novo.',
          )}
    </Modal>
  );
}
