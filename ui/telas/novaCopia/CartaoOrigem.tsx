import { traduzir } from '../../base/idioma';
import { formatarInteiro, formatarTamanho } from '../../base/formatos';
import { Botao, Esqueleto } from '../../kit';

interface Props {
  contando: boolean;
  temOrigens: boolean;
  resumo: string;
  arquivos: number;
  pastas: number;
  bytes: number;
  aoAdicionar: () => void;
}

export function CartaoOrigem({
  contando,
  temOrigens,
  resumo,
  arquivos,
  pastas,
  bytes,
  aoAdicionar,
}: Props) {
  let conteudo;
  if (contando) {
    conteudo = (
      <div className="nc-esqueletos">
        <Esqueleto largura="72%" altura="0.8em" />
        <Esqueleto largura="48%" altura="0.8em" />
      </div>
    );
  } else if (temOrigens) {
    conteudo = (
      <>
        <div className="nc-caminho mono selecionavel" title={resumo}>
          {resumo}
        </div>
        <div className="nc-linha-suave">
          {[
            arquivos === 1
              ? traduzir('{n} arquivo', { n: formatarInteiro(arquivos) })
              : traduzir('{n} arquivos', { n: formatarInteiro(arquivos) }),
            pastas === 1
              ? traduzir('{n} pasta', { n: formatarInteiro(pastas) })
              : traduzir('{n} pastas', { n: formatarInteiro(pastas) }),
            formatarTamanho(bytes),
          ].join(' · ')}
        </div>
      </>
    );
  } else {
    conteudo = <div className="nc-vazio">{traduzir('Nada escolhido ainda')}</div>;
  }
  return (
    <section className="cartao nc-cartao" aria-label={traduzir('Origem')}>
      <div className="nc-cartao-cabeca">
        <span className="rotulo-caixa">{traduzir('Origem')}</span>
        {temOrigens && (
          <Botao tamanho="pequeno" icone="adicionar" onClick={aoAdicionar}>
            {traduzir('Adicionar')}
          </Botao>
        )}
      </div>
      {conteudo}
    </section>
  );
}
