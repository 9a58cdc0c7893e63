import { formatarTamanho, partesVelocidade } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { descricaoUnidade, nomeUnidade, ocupacaoUnidade } from '../../estado/apresentacaoUnidade';
import {
  BarraProgresso,
  Botao,
  Icone,
  IndicadorCarregando,
  juntarClasses,
  traduzirJsx,
} from '../../kit';
import type { UnidadeDto, VelocidadeDto } from '../../ponte/tipos';
import type { NotaUnidade } from './notaUnidade';

interface Props {
  unidade: UnidadeDto;
  // in the destination chooser the card picks the drive; elsewhere it only shows it
  escolhendo: boolean;
  selecionada: boolean;
  nota: NotaUnidade | null;
  medida: VelocidadeDto | undefined;
  testando: boolean;
  aoEscolher: () => void;
  aoTestar: () => void;
}

const velocidade = (bytesPorSegundo: number) => partesVelocidade(bytesPorSegundo).join(' ');

export function CartaoUnidade({
  unidade,
  escolhendo,
  selecionada,
  nota,
  medida,
  testando,
  aoEscolher,
  aoTestar,
}: Props) {
  // In the chooser a press anywhere on the card picks the drive; its one focus stop is the button
  // of its root, beside the speed test's own (a button holds no other control).
  return (
    <div
      className={juntarClasses(
        'cartao un-cartao',
        escolhendo && 'un-escolhivel pressionavel',
        escolhendo && selecionada && 'un-selecionada',
      )}
      onClick={escolhendo ? aoEscolher : undefined}
    >
      <div className="un-topo">
        {escolhendo ? (
          <button
            type="button"
            className="un-raiz un-escolher mono"
            title={unidade.raiz}
            aria-pressed={selecionada}
          >
            {unidade.raiz}
          </button>
        ) : (
          <span className="un-raiz mono" title={unidade.raiz}>
            {unidade.raiz}
          </span>
        )}
        <span className="un-nomes">
          <span className="un-nome">{nomeUnidade(unidade)}</span>
          <span className="un-desc">{descricaoUnidade(unidade)}</span>
        </span>
        {escolhendo && selecionada && <Icone nome="concluido" tamanho={20} className="un-marca" />}
      </div>
      <BarraProgresso
        variante="unidade"
        selecionada={escolhendo && selecionada}
        valor={ocupacaoUnidade(unidade)}
        rotulo={traduzir('Ocupação de {unidade}', { unidade: unidade.raiz })}
      />
      <div className="un-espaco">
        <span>
          {traduzirJsx('{livre} livres de {total}', {
            livre: <b className="mono">{formatarTamanho(unidade.livre)}</b>,
            total: formatarTamanho(unidade.total),
          })}
        </span>
        {medida && (
          <span
            className="un-velocidade"
            title={traduzir('Leitura {leitura} · gravação {gravacao} (medido sem cache)', {
              leitura: velocidade(medida.leitura),
              gravacao: velocidade(medida.gravacao),
            })}
          >
            {'~ '}
            <span className="mono">{velocidade(medida.gravacao)}</span>
          </span>
        )}
      </div>
      <div className="un-pe">
        <span className={juntarClasses('un-nota', nota?.alerta && 'un-alerta')} title={nota?.texto}>
          {nota?.texto}
        </span>
        {testando ? (
          <span className="un-testando">
            <IndicadorCarregando tamanho={12} rotulo={traduzir('Testando…')} />
            {traduzir('Testando…')}
          </span>
        ) : (
          <Botao
            variante="texto"
            tamanho="pequeno"
            onClick={(evento) => {
              evento.stopPropagation();
              aoTestar();
            }}
          >
            {medida ? traduzir('Testar de novo') : traduzir('Testar velocidade')}
          </Botao>
        )}
      </div>
    </div>
  );
}
