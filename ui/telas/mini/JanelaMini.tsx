import { formatarRelogio, partesVelocidade } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { usePercentual } from '../../estado/usePercentual';
import { BarraProgresso } from '../../kit/BarraProgresso';
import { Icone } from '../../kit/Icone';
import { traduzirJsx } from '../../kit/interpolar';
import { Marca } from '../../kit/Marca';
import { ATRIBUTO_ARRASTO } from '../../ponte/arrasto';
import { encurtarCaminho, nomeDoArquivo } from '../copia/caminhos';
import { numero, segundosRestantes, totaisDaCopia } from '../copia/figuras';
import './mini.css';

const arrastavel = { [ATRIBUTO_ARRASTO]: '' };

export function JanelaMini() {
  const copia = useCopia();
  const { progresso, ativa } = copia;
  const percentual = Math.floor(usePercentual());
  const pausado = progresso?.pausado === true;
  const totais = totaisDaCopia(progresso, ativa);
  const nome = ativa?.nome ?? nomeDoArquivo(copia.origemDaCopia ?? '');
  const rotuloPausa = traduzir(pausado ? 'Retomar' : 'Pausar');

  let situacao: string;
  if (progresso?.desconectada) {
    situacao = traduzir('aguardando {unidade}', { unidade: progresso.desconectada });
  } else if (pausado) {
    situacao = traduzir('pausado');
  } else {
    situacao =
      partesVelocidade(numero(progresso?.velocidade)).join(' ') +
      ' · ' +
      formatarRelogio(segundosRestantes(progresso, totais.bytes));
  }

  return (
    <main className="mini-janela" {...arrastavel}>
      <div className="mini-topo" {...arrastavel}>
        <Marca />
        <div className="mini-titulo" {...arrastavel}>
          {traduzirJsx('{nome} para {destino}', {
            nome: <strong>{nome}</strong>,
            destino: <span className="mono">{encurtarCaminho(copia.destinoDaCopia ?? '')}</span>,
          })}
        </div>
        <button
          type="button"
          className="mini-botao"
          aria-label={rotuloPausa}
          title={rotuloPausa}
          onClick={pausado ? copia.retomar : copia.pausar}
        >
          <Icone nome={pausado ? 'iniciar' : 'pausar'} tamanho={15} />
        </button>
        <button
          type="button"
          className="mini-botao"
          aria-label={traduzir('Expandir')}
          title={traduzir('Expandir')}
          onClick={() => void copia.alternarMini(false)}
        >
          <Icone nome="mini-janela" tamanho={15} />
        </button>
      </div>
      <div className="mini-meio" {...arrastavel}>
        <span className="mini-percentual" {...arrastavel}>
          {percentual}
          <span className="mini-sinal">%</span>
        </span>
        <span className="mini-situacao mono" {...arrastavel}>
          {situacao}
        </span>
      </div>
      <BarraProgresso variante="total" valor={percentual} rotulo={traduzir('Progresso total')} />
    </main>
  );
}
