import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit';

interface Props {
  pasta: string;
  lembrar: boolean;
  aoLembrar: (lembrar: boolean) => void;
  aoVoltar: () => void;
  aoUsar: () => void;
}

export function RodapeEscolha({ pasta, lembrar, aoLembrar, aoVoltar, aoUsar }: Props) {
  return (
    <>
      <label className="un-lembrar">
        <input
          type="checkbox"
          checked={lembrar}
          onChange={(evento) => aoLembrar(evento.target.checked)}
        />
        {traduzir('Lembrar como destino favorito')}
      </label>
      <div className="un-botoes">
        <Botao onClick={aoVoltar}>{traduzir('Voltar')}</Botao>
        <Botao
          variante="primario"
          className="un-usar"
          disabled={!pasta}
          title={pasta}
          onClick={aoUsar}
        >
          <span className="un-usar-texto">{traduzir('Usar {pasta}', { pasta: pasta || '…' })}</span>
        </Botao>
      </div>
    </>
  );
}
