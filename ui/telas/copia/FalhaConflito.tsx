import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit/Botao';
import { Modal } from '../../kit/Modal';

interface Props {
  falha: string | null;
  aoFechar: () => void;
}

export function FalhaConflito({ falha, aoFechar }: Props) {
  return (
    <Modal
      aberto={falha !== null}
      aoFechar={aoFechar}
      tipo="erro"
      titulo={traduzir('Não foi possível resolver o conflito')}
      acoes={
        <Botao variante="primario" onClick={aoFechar}>
          {traduzir('Entendi')}
        </Botao>
      }
    >
      <span className="selecionavel">{falha === null ? null : traduzir(falha)}</span>
    </Modal>
  );
}
