import { dividirCaminho } from '../../base/caminhos';
import { formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { descricaoUnidade, nomeUnidade, ocupacaoUnidade } from '../../estado/apresentacaoUnidade';
import { BarraProgresso, Botao, traduzirJsx } from '../../kit';
import type { UnidadeDto } from '../../ponte/tipos';

interface Props {
  destino: string | null;
  unidade: UnidadeDto | null;
  aoEscolher: () => void;
}

export function CartaoDestino({ destino, unidade, aoEscolher }: Props) {
  let conteudo;
  if (destino) {
    const [pasta, nome] = dividirCaminho(destino);
    conteudo = (
      <>
        <div className="nc-caminho mono selecionavel" title={destino}>
          <span className="nc-pasta">{pasta}</span>
          {nome}
        </div>
        {unidade && (
          <>
            <BarraProgresso
              variante="unidade"
              selecionada
              valor={ocupacaoUnidade(unidade)}
              rotulo={traduzir('Ocupação da unidade')}
            />
            <div className="nc-linha-suave">
              {nomeUnidade(unidade)} · {descricaoUnidade(unidade)} ·{' '}
              {traduzirJsx('{livres} de {total}', {
                livres: (
                  <b className="mono">
                    {traduzir('{espaco} livres', { espaco: formatarTamanho(unidade.livre) })}
                  </b>
                ),
                total: formatarTamanho(unidade.total),
              })}
            </div>
          </>
        )}
      </>
    );
  } else {
    conteudo = <div className="nc-vazio">{traduzir('Escolha onde copiar')}</div>;
  }
  return (
    <section className="cartao nc-cartao" aria-label={traduzir('Destino')}>
      <div className="nc-cartao-cabeca">
        <span className="rotulo-caixa">{traduzir('Destino')}</span>
        <Botao tamanho="pequeno" onClick={aoEscolher}>
          {traduzir('Escolher unidade')}
        </Botao>
      </div>
      {conteudo}
    </section>
  );
}
