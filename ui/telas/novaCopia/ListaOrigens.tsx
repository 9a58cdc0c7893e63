import { formatarTamanho, tipoDoArquivo } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { Botao, BotaoIcone, Icone, IndicadorCarregando, juntarClasses } from '../../kit';
import type { ResumoOrigem } from '../../ponte/tipos';

interface Props {
  origens: readonly ResumoOrigem[];
  contando: boolean;
  arrastando: boolean;
  aoRemover: (caminho: string) => void;
  aoEscolherPastas: () => void;
  aoEscolherArquivos: () => void;
  // Why choosing did nothing, under the buttons.
  aviso: string | null;
}

export function ListaOrigens({
  origens,
  contando,
  arrastando,
  aoRemover,
  aoEscolherPastas,
  aoEscolherArquivos,
  aviso,
}: Props) {
  return (
    <section
      className={juntarClasses('cartao nc-lista', arrastando && 'nc-arrastando')}
      data-menu-proprio=""
      aria-label={traduzir('Itens da origem')}
    >
      {origens.length > 0 ? (
        <div className="nc-linhas" role="table">
          <div className="nc-linha nc-linha-cabeca" role="row">
            <span role="columnheader">{traduzir('Nome')}</span>
            <span role="columnheader">{traduzir('Tamanho')}</span>
            <span role="columnheader">{traduzir('Tipo')}</span>
            <span role="columnheader">
              <span className="so-leitor">{traduzir('Remover')}</span>
            </span>
          </div>
          {origens.map((origem) => (
            <div className="nc-linha" role="row" key={origem.caminho} title={origem.caminho}>
              <span className="nc-nome" role="cell">
                <Icone nome={origem.ehPasta ? 'pasta' : 'arquivo'} tamanho={16} />
                <span className="nc-nome-texto">{origem.nome}</span>
              </span>
              <span className="mono" role="cell">
                {formatarTamanho(origem.bytes)}
              </span>
              <span role="cell">{tipoDoArquivo(origem.nome, origem.ehPasta)}</span>
              <span role="cell">
                <BotaoIcone
                  icone="fechar"
                  rotulo={traduzir('Remover {nome}', { nome: origem.nome })}
                  onClick={() => aoRemover(origem.caminho)}
                />
              </span>
            </div>
          ))}
          <div className="nc-mais">
            {contando ? (
              <>
                <IndicadorCarregando tamanho={14} rotulo={traduzir('Contando arquivos…')} />
                {traduzir('Contando arquivos…')}
              </>
            ) : (
              <>
                <Icone nome="adicionar" tamanho={14} />
                {traduzir('Solte mais itens aqui')}
              </>
            )}
          </div>
        </div>
      ) : (
        <div className="nc-soltar">
          {contando ? (
            <IndicadorCarregando tamanho={20} rotulo={traduzir('Contando arquivos…')} />
          ) : (
            <Icone nome="importar" tamanho={20} />
          )}
          <b>
            {contando
              ? traduzir('Contando arquivos…')
              : traduzir('Arraste arquivos ou pastas para cá')}
          </b>
          <span className="nc-linha-suave">
            {contando
              ? traduzir('Pastas grandes levam alguns segundos.')
              : traduzir('ou escolha no computador')}
          </span>
          <div className="nc-soltar-botoes">
            <Botao tamanho="pequeno" icone="pasta" disabled={contando} onClick={aoEscolherPastas}>
              {traduzir('Escolher pastas')}
            </Botao>
            <Botao
              tamanho="pequeno"
              icone="arquivo"
              disabled={contando}
              onClick={aoEscolherArquivos}
            >
              {traduzir('Escolher arquivos')}
            </Botao>
          </div>
        </div>
      )}
      {aviso && (
        <p className="nc-linha-suave nc-aviso" role="status">
          {aviso}
        </p>
      )}
    </section>
  );
}
