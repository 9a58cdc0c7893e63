import { formatarInteiro } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit/Botao';
import { Modal } from '../../kit/Modal';

interface Props {
  aberto: boolean;
  copiados: number;
  total: number;
  aoFechar: () => void;
  aoCancelar: () => void;
}

export function ConfirmarCancelamento({ aberto, copiados, total, aoFechar, aoCancelar }: Props) {
  return (
    <Modal
      aberto={aberto}
      aoFechar={aoFechar}
      tipo="destrutivo"
      titulo={traduzir('Cancelar a cópia?')}
      acoes={
        <>
          <Botao variante="destrutivo" onClick={aoCancelar}>
            {traduzir('Cancelar cópia')}
          </Botao>
          <Botao variante="primario" onClick={aoFechar}>
            {traduzir('Continuar copiando')}
          </Botao>
        </>
      }
    >
      {copiados === 1
        ? traduzir(
            '1 de {total} arquivos já foi copiado. Ele continua no destino e o restante não será copiado.',
            { total: formatarInteiro(total) },
          )
        : traduzir(
            '{copiados} de {total} arquivos já foram copiados. Eles continuam no destino e o restante não será copiado.',
            { copiados: formatarInteiro(copiados), total: formatarInteiro(total) },
          )}
    </Modal>
  );
}
