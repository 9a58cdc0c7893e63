import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { useEstado } from '../../estado/useEstado';
import { Botao, Icone, Pagina } from '../../kit';
import { limpar_concluidas, pausar_tudo } from '../../ponte/comandos';
import { createPortal } from 'react-dom';
import { deslocamentos } from './arrastoFila';
import { CartaoCopiaAtual } from './CartaoCopiaAtual';
import { LinhaTarefa } from './LinhaTarefa';
import { botaoGeral, podeLimpar, resumoFila } from './textosFila';
import { useArrastoFila } from './useArrastoFila';
import { useFila } from './useFila';
import './fila.css';

const ignorar = () => {};

export function TelaFila() {
  const { itens, setItens, velocidades } = useFila();
  const { idAtivo, relatorio } = useCopia();
  const { irPara } = useEstado();
  const { arrasto, caixa, pressionar } = useArrastoFila(itens, setItens);
  const passos = arrasto ? deslocamentos(arrasto, itens) : null;
  const arrastada = arrasto ? itens.find((item) => item.id === arrasto.id) : undefined;

  const geral = botaoGeral(itens);
  const resumo = resumoFila(itens, velocidades);
  const copiaPropria = idAtivo !== null && !relatorio;

  const acoes = (
    <>
      <Botao
        tamanho="medio"
        disabled={geral.desabilitado}
        onClick={() => pausar_tudo(geral.pausar).catch(ignorar)}
      >
        {traduzir(geral.rotulo)}
      </Botao>
      <Botao
        tamanho="medio"
        disabled={!podeLimpar(itens)}
        onClick={() => limpar_concluidas().catch(ignorar)}
      >
        {traduzir('Limpar concluídas')}
      </Botao>
    </>
  );

  const rodape = (
    <>
      <span className="fila-resumo">
        {resumo.tarefas} · {traduzir('total')} <span className="mono">{resumo.total}</span>
        {resumo.estimativa !== null && (
          <>
            {' · '}
            {traduzir('estimativa')} <span className="mono">{resumo.estimativa}</span>
          </>
        )}
      </span>
      <Botao variante="primario" icone="adicionar" onClick={() => irPara('nova-copia')}>
        {traduzir('Nova tarefa')}
      </Botao>
    </>
  );

  return (
    <Pagina
      titulo={traduzir('Fila')}
      subtitulo={traduzir(
        'Tarefas em unidades diferentes rodam em paralelo. Na mesma unidade, uma por vez.',
      )}
      acoes={acoes}
      rodape={rodape}
    >
      <CartaoCopiaAtual />
      {itens.length === 0 ? (
        !copiaPropria && (
          <div className="pagina-vazia">
            <Icone nome="fila" tamanho={24} />
            <strong>{traduzir('Nenhuma tarefa na fila')}</strong>
            <span>
              {traduzir('Em Nova cópia, escolha origem e destino e use “Adicionar à fila”.')}
            </span>
          </div>
        )
      ) : (
        <div className="fila-lista" data-menu-proprio="">
          {itens.map((linha, indice) => (
            <LinhaTarefa
              key={linha.id}
              linha={linha}
              velocidade={velocidades.get(linha.id) ?? 0}
              deslocamento={passos ? passos[indice] : null}
              papel={linha.id === arrasto?.id ? 'vaga' : undefined}
              aoPressionar={pressionar}
            />
          ))}
        </div>
      )}
      {arrasto &&
        caixa &&
        arrastada &&
        // Drawn over the screen, so the list's scroll box does not clip it.
        createPortal(
          <div
            className="fila-flutuante"
            style={{ top: caixa.top + arrasto.dy, left: caixa.left, width: caixa.width }}
            aria-hidden="true"
            inert
          >
            <LinhaTarefa
              linha={arrastada}
              velocidade={velocidades.get(arrastada.id) ?? 0}
              deslocamento={arrasto.dy}
              papel="flutuante"
              aoPressionar={ignorar}
            />
          </div>,
          document.body,
        )}
    </Pagina>
  );
}
