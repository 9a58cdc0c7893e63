import { traduzir } from '../../base/idioma';
import { Botao, FOCO_INICIAL, Modal } from '../../kit';

export interface PropsModalExcluirProjeto {
  nome: string | null;
  aoCancelar: () => void;
  aoExcluir: () => void;
}

// Open while `nome` is set.
export function ModalExcluirProjeto({ nome, aoCancelar, aoExcluir }: PropsModalExcluirProjeto) {
  return (
    <Modal
      aberto={nome !== null}
      aoFechar={aoCancelar}
      tipo="destrutivo"
      titulo={traduzir('Excluir o projeto “{nome}”?', { nome: nome ?? '' })}
      acoes={
        <>
          <Botao tamanho="medio" onClick={aoCancelar} {...{ [FOCO_INICIAL]: '' }}>
            {traduzir('Cancelar')}
          </Botao>
          <Botao tamanho="medio" variante="destrutivo" onClick={aoExcluir}>
            {traduzir('Excluir projeto')}
          </Botao>
        </>
      }
    >
      {traduzir('Só o projeto é apagado. Os arquivos da origem e do destino não mudam.')}
    </Modal>
  );
}
