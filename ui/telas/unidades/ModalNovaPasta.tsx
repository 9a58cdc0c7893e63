import { useId } from 'react';
import { traduzir } from '../../base/idioma';
import { Botao, Modal, juntarClasses } from '../../kit';

interface Props {
  pasta: string;
  // null while the dialog is closed
  nome: string | null;
  erro: string;
  aoDigitar: (nome: string) => void;
  aoCancelar: () => void;
  aoCriar: () => void;
}

export function ModalNovaPasta({ pasta, nome, erro, aoDigitar, aoCancelar, aoCriar }: Props) {
  const id = useId();
  return (
    <Modal
      aberto={nome !== null}
      aoFechar={aoCancelar}
      tipo="ambar"
      icone="nova-pasta"
      titulo={traduzir('Nova pasta em {pasta}', { pasta })}
      corpo={
        <form
          className="un-campo"
          onSubmit={(evento) => {
            evento.preventDefault();
            aoCriar();
          }}
        >
          <label htmlFor={id} className="un-campo-rotulo">
            {traduzir('Nome da pasta')}
          </label>
          <input
            id={id}
            type="text"
            className={juntarClasses('un-campo-texto', erro && 'un-campo-com-erro')}
            placeholder={traduzir('Backup 2026')}
            value={nome ?? ''}
            aria-invalid={erro ? true : undefined}
            aria-describedby={erro ? `${id}-erro` : undefined}
            onChange={(evento) => aoDigitar(evento.target.value)}
          />
          {erro && (
            <span id={`${id}-erro`} className="un-campo-erro" role="alert">
              {erro}
            </span>
          )}
        </form>
      }
      acoes={
        <>
          <Botao onClick={aoCancelar}>{traduzir('Cancelar')}</Botao>
          <Botao variante="primario" onClick={aoCriar}>
            {traduzir('Criar pasta')}
          </Botao>
        </>
      }
    >
      {traduzir('A pasta é criada agora e vira o destino.')}
    </Modal>
  );
}
