import { traduzir } from '../../base/idioma';
import { Interruptor, LinhaConfig, Segmentado, Selecao } from '../../kit';
import { MODOS, POLITICAS, type Modo, type Projeto, type SeJaExistir } from '../../ponte/tipos';
import { descricoesModo } from './textosProjetos';

const rotulosModo: Readonly<Record<Modo, string>> = {
  copiar: 'Copiar',
  mover: 'Mover',
  sincronizar: 'Sincronizar',
};

const rotulosPolitica: Readonly<Record<SeJaExistir, string>> = {
  perguntar: 'Perguntar',
  substituir: 'Substituir',
  substituirSeMaisNovo: 'Substituir se mais novo',
  pular: 'Pular',
  manterAmbos: 'Manter ambos',
};

export interface PropsOpcoesProjeto {
  projeto: Projeto;
  mudar: (parcial: Partial<Projeto>) => void;
}

// The mode with its description.
export function ModoProjeto({ projeto, mudar }: PropsOpcoesProjeto) {
  return (
    <div className="pe-campo">
      <span className="rotulo-caixa">{traduzir('Modo')}</span>
      <Segmentado<string>
        rotulo={traduzir('Modo')}
        opcoes={MODOS.map((valor) => ({ valor, rotulo: traduzir(rotulosModo[valor]) }))}
        valor={projeto.modo}
        aoMudar={(modo) => mudar({ modo })}
      />
      {Object.hasOwn(descricoesModo, projeto.modo) && (
        <p className="pe-dica">{traduzir(descricoesModo[projeto.modo])}</p>
      )}
    </div>
  );
}

// The switches and the existing-file policy every run of the project takes.
export function OpcoesProjeto({ projeto, mudar }: PropsOpcoesProjeto) {
  return (
    <div className="pe-campo">
      <span className="rotulo-caixa">{traduzir('Opções')}</span>
      <LinhaConfig
        titulo={traduzir('Verificar após copiar')}
        descricao={traduzir('xxHash3, compara origem e destino')}
      >
        <Interruptor
          rotulo={traduzir('Verificar após copiar')}
          ligado={projeto.verificar}
          aoMudar={(verificar) => mudar({ verificar })}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Manter datas e atributos')}
        descricao={traduzir('Igual ao arquivo original')}
      >
        <Interruptor
          rotulo={traduzir('Manter datas e atributos')}
          ligado={projeto.manterDatas}
          aoMudar={(manterDatas) => mudar({ manterDatas })}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Ignorar arquivos ocultos')}
        descricao={traduzir('Arquivos com o atributo oculto ficam de fora')}
      >
        <Interruptor
          rotulo={traduzir('Ignorar arquivos ocultos')}
          ligado={projeto.ignorarOcultos}
          aoMudar={(ignorarOcultos) => mudar({ ignorarOcultos })}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Se já existir')}
        descricao={traduzir('Vale para toda execução deste projeto')}
      >
        <Selecao
          largura={200}
          abrirParaCima
          rotuloAcessivel={traduzir('Se já existir')}
          opcoes={POLITICAS.map((valor) => ({ valor, rotulo: traduzir(rotulosPolitica[valor]) }))}
          valor={projeto.seJaExistir}
          aoMudar={(seJaExistir) => mudar({ seJaExistir })}
        />
      </LinhaConfig>
    </div>
  );
}
