import type { MouseEvent } from 'react';
import { traduzir } from '../../base/idioma';
import { Botao, BotaoIcone, Icone, Selo, juntarClasses } from '../../kit';
import type { Projeto } from '../../ponte/tipos';
import { formatarDiaRelativo, rotuloModo, textoExecucao } from './textosProjetos';

export interface PropsCartaoProjeto {
  projeto: Projeto;
  abrindo: boolean;
  // The page has a copy of its own.
  ocupado: boolean;
  aoExecutar: () => void;
  aoEditar: () => void;
  aoMais: (evento: MouseEvent<HTMLButtonElement>) => void;
}

function UltimaExecucao({ projeto }: { projeto: Projeto }) {
  const execucao = projeto.ultimaExecucao;
  if (!execucao) return <div className="pj-execucao">{traduzir('Nunca executado')}</div>;
  const { texto, alerta } = textoExecucao(execucao, projeto.modo);
  return (
    <div className="pj-execucao">
      {formatarDiaRelativo(execucao.quandoMs)} ·{' '}
      <span className={juntarClasses(alerta && 'pj-alerta')}>{texto}</span>
    </div>
  );
}

export function CartaoProjeto({
  projeto,
  abrindo,
  ocupado,
  aoExecutar,
  aoEditar,
  aoMais,
}: PropsCartaoProjeto) {
  const [primeira, ...outras] = projeto.origens;
  const destino = projeto.destino || '—';
  const rota = `${primeira ?? '—'}${outras.length > 0 ? ` +${outras.length}` : ''} → ${destino}`;
  const dica = `${projeto.origens.join(', ')} → ${projeto.destino}`;
  return (
    <div className="cartao pj-item">
      <div className="pj-tile">
        <Icone nome="projetos" />
      </div>
      <div className="pj-conteudo">
        <div className="pj-linha1">
          <span className="pj-nome">{projeto.nome}</span>
          <Selo>{rotuloModo(projeto.modo)}</Selo>
          {projeto.verificar && <Selo>{traduzir('Verificar')}</Selo>}
          {projeto.ignorarPadroes.length > 0 && <Selo>{traduzir('Filtros')}</Selo>}
        </div>
        <div className="pj-rota mono" title={dica}>
          {rota}
        </div>
        <UltimaExecucao projeto={projeto} />
      </div>
      <div className="pj-botoes">
        <Botao
          variante="primario"
          tamanho="medio"
          icone="iniciar"
          disabled={abrindo || ocupado}
          onClick={aoExecutar}
        >
          {traduzir(abrindo ? 'Abrindo…' : 'Executar')}
        </Botao>
        <BotaoIcone
          icone="editar"
          rotulo={traduzir('Editar {nome}', { nome: projeto.nome })}
          onClick={aoEditar}
        />
        <BotaoIcone
          icone="mais"
          rotulo={traduzir('Mais opções de {nome}', { nome: projeto.nome })}
          onClick={aoMais}
        />
      </div>
    </div>
  );
}
