import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit';

export interface PropsRodapeEditor {
  novo: boolean;
  salvando: boolean;
  // A copy runs or starts: the project cannot run now.
  ocupado: boolean;
  aoExcluir: () => void;
  aoCancelar: () => void;
  aoSalvar: (executar: boolean) => void;
}

export function RodapeEditor({
  novo,
  salvando,
  ocupado,
  aoExcluir,
  aoCancelar,
  aoSalvar,
}: PropsRodapeEditor) {
  return (
    <footer className="pagina-rodape">
      <span>
        {!novo && (
          <Botao variante="texto" onClick={aoExcluir}>
            {traduzir('Excluir projeto')}
          </Botao>
        )}
      </span>
      <span className="pe-acoes">
        <Botao onClick={aoCancelar}>{traduzir('Cancelar')}</Botao>
        <Botao disabled={salvando} onClick={() => aoSalvar(false)}>
          {traduzir('Salvar')}
        </Botao>
        <Botao
          variante="primario"
          icone="iniciar"
          disabled={salvando || ocupado}
          onClick={() => aoSalvar(true)}
        >
          {traduzir('Salvar e executar')}
        </Botao>
      </span>
    </footer>
  );
}
