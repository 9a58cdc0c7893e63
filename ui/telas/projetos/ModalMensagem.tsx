import { traduzir } from '../../base/idioma';
import { Botao, Modal, type TipoModal } from '../../kit';

export interface PropsModalMensagem {
  titulo: string;
  tipo: TipoModal;
  // Open while set; shown as text.
  mensagem: string | null;
  aoFechar: () => void;
}

export function ModalMensagem({ titulo, tipo, mensagem, aoFechar }: PropsModalMensagem) {
  return (
    <Modal
      aberto={mensagem !== null}
      aoFechar={aoFechar}
      tipo={tipo}
      titulo={titulo}
      acoes={
        <Botao tamanho="medio" variante="primario" onClick={aoFechar}>
          {traduzir('Entendi')}
        </Botao>
      }
    >
      {mensagem}
    </Modal>
  );
}
