import type { CSSProperties, PointerEvent } from 'react';
import { traduzir } from '../../base/idioma';
import { tarefaAtiva } from '../../estado/tarefasFila';
import { BarraProgresso, BotaoIcone, Icone, Selo, juntarClasses } from '../../kit';
import { pausar_tarefa, remover_da_fila } from '../../ponte/comandos';
import type { LinhaFila } from '../../ponte/tipos';
import { detalheTarefa, estadosTarefa, percentualTarefa } from './textosFila';

export interface PropsLinhaTarefa {
  linha: LinhaFila;
  velocidade: number;
  // While a drag is under way: the row's vertical shift in px.
  deslocamento: number | null;
  // The dragged row: `vaga` is its place in the list, kept (and hidden) so that its handle
  // keeps the pointer; `flutuante` is the copy drawn over the screen under the pointer.
  papel?: 'vaga' | 'flutuante';
  aoPressionar: (id: number, evento: PointerEvent<HTMLElement>) => void;
}

const ignorar = () => {};

export function LinhaTarefa({
  linha,
  velocidade,
  deslocamento,
  papel,
  aoPressionar,
}: PropsLinhaTarefa) {
  const selo = estadosTarefa[linha.estado];
  const rota = `${linha.origem} → ${linha.destino}`;
  const estilo: CSSProperties | undefined =
    deslocamento !== null && papel !== 'flutuante'
      ? { transform: `translateY(${deslocamento}px)` }
      : undefined;
  const pausada = linha.estado === 'pausada';
  return (
    <div
      className={juntarClasses(
        'cartao',
        'fila-item',
        `fila-${linha.estado}`,
        papel === 'vaga' && 'fila-vaga-arrasto',
        papel === 'flutuante' && 'fila-arrastando',
      )}
      style={estilo}
      data-id={linha.id}
    >
      <div
        className="fila-alca"
        role="button"
        tabIndex={-1}
        aria-label={traduzir('Arrastar {nome}', { nome: linha.nome })}
        onPointerDown={(evento) => aoPressionar(linha.id, evento)}
      >
        <Icone nome="arrastar" tamanho={16} />
      </div>
      <div className="fila-conteudo">
        <div className="fila-linha1">
          <span className="fila-nome">{linha.nome}</span>
          <Selo tipo={selo.tipo}>{traduzir(selo.texto)}</Selo>
        </div>
        <div className="fila-rota mono" title={rota}>
          {rota}
        </div>
        <div className="fila-linha3">
          <div className="fila-barra">
            <BarraProgresso
              variante="fina"
              valor={percentualTarefa(linha)}
              rotulo={traduzir('Progresso de {nome}', { nome: linha.nome })}
            />
          </div>
          <span className="fila-detalhe mono">{detalheTarefa(linha, velocidade)}</span>
        </div>
      </div>
      <div className="fila-botoes">
        {tarefaAtiva(linha.estado) ? (
          <BotaoIcone
            icone={pausada ? 'iniciar' : 'pausar'}
            rotulo={traduzir(pausada ? 'Retomar' : 'Pausar')}
            onClick={() => pausar_tarefa(linha.id, !pausada).catch(ignorar)}
          />
        ) : (
          <span className="fila-vaga" />
        )}
        <BotaoIcone
          icone="fechar"
          rotulo={traduzir(linha.estado === 'copiando' ? 'Cancelar e remover' : 'Remover')}
          onClick={() => remover_da_fila(linha.id).catch(ignorar)}
        />
      </div>
    </div>
  );
}
