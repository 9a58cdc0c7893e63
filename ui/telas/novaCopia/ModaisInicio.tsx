import { formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { Botao, FOCO_INICIAL, Modal, traduzirJsx } from '../../kit';
import type { UnidadeDto } from '../../ponte/tipos';
import type { Impedimento } from './inicio';
import type { FalhaInicio } from './useInicio';

interface Props {
  modal: Impedimento | null;
  falha: FalhaInicio | null;
  unidadeDestino: UnidadeDto | null;
  desconectada: string | null;
  totalBytes: number;
  resumoOrigens: string;
  aoFechar: () => void;
  aoEsquecerFalha: () => void;
  aoEscolherDestino: () => void;
  aoConfirmarMover: () => void;
}

export function ModaisInicio({
  modal,
  falha,
  unidadeDestino,
  desconectada,
  totalBytes,
  resumoOrigens,
  aoFechar,
  aoEsquecerFalha,
  aoEscolherDestino,
  aoConfirmarMover,
}: Props) {
  const escolher = (
    <Botao variante="primario" onClick={aoEscolherDestino}>
      {modal === 'espaco' || modal === 'desconectada'
        ? traduzir('Escolher outro destino')
        : traduzir('Escolher unidade')}
    </Botao>
  );
  return (
    <>
      <Modal
        aberto={modal === 'semDestino'}
        aoFechar={aoFechar}
        tipo="info"
        titulo={traduzir('Escolha o destino')}
        acoes={escolher}
      >
        {traduzir('Falta dizer para onde copiar.')}
      </Modal>
      <Modal
        aberto={modal === 'desconectada'}
        aoFechar={aoFechar}
        tipo="alerta"
        titulo={traduzir('Unidade desconectada')}
        acoes={escolher}
      >
        {traduzirJsx(
          'A unidade {unidade} do destino não está conectada. Conecte-a ou escolha outro destino.',
          { unidade: <span className="mono">{desconectada}</span> },
        )}
      </Modal>
      <Modal
        aberto={modal === 'espaco'}
        aoFechar={aoFechar}
        tipo="alerta"
        titulo={traduzir('Espaço insuficiente em {unidade}', {
          unidade: unidadeDestino?.raiz ?? traduzir('destino'),
        })}
        acoes={escolher}
      >
        {traduzirJsx('A cópia precisa de {precisa} e a unidade tem {livre} livres.', {
          precisa: <span className="mono">{formatarTamanho(totalBytes)}</span>,
          livre: <span className="mono">{formatarTamanho(unidadeDestino?.livre ?? 0)}</span>,
        })}
      </Modal>
      <Modal
        aberto={modal === 'mover'}
        aoFechar={aoFechar}
        tipo="destrutivo"
        titulo={traduzir('Mover e apagar a origem?')}
        acoes={
          <>
            <Botao onClick={aoFechar} {...{ [FOCO_INICIAL]: '' }}>
              {traduzir('Cancelar')}
            </Botao>
            <Botao variante="destrutivo" onClick={aoConfirmarMover}>
              {traduzir('Mover e apagar')}
            </Botao>
          </>
        }
      >
        {traduzirJsx(
          'Cada arquivo é apagado de {origem} depois de copiado para o destino. Arquivos com erro ficam na origem.',
          { origem: <span className="mono">{resumoOrigens}</span> },
        )}
      </Modal>
      <Modal
        aberto={falha !== null}
        aoFechar={aoEsquecerFalha}
        tipo="erro"
        titulo={
          falha?.naFila
            ? traduzir('Não foi possível adicionar à fila')
            : traduzir('Não foi possível começar a cópia')
        }
        acoes={
          <Botao variante="primario" onClick={aoEsquecerFalha}>
            {traduzir('Entendi')}
          </Botao>
        }
      >
        <span className="selecionavel">{falha && traduzir(falha.texto)}</span>
      </Modal>
    </>
  );
}
