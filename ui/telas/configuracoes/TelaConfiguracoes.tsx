import { useState } from 'react';
import { restaurarPadroes, useConfig } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { Abas, Botao, Pagina, type Aba } from '../../kit';
import { AbaAparencia } from './AbaAparencia';
import { AbaAtalhos } from './AbaAtalhos';
import { AbaDesempenho } from './AbaDesempenho';
import { AbaFiltros } from './AbaFiltros';
import { AbaIntegracao } from './AbaIntegracao';
import { AbaVerificacao } from './AbaVerificacao';
import './configuracoes.css';

type IdAba = 'desempenho' | 'verificacao' | 'filtros' | 'integracao' | 'atalhos' | 'aparencia';

const abas = (): Aba<IdAba>[] => [
  { id: 'desempenho', rotulo: traduzir('Desempenho') },
  { id: 'verificacao', rotulo: traduzir('Verificação') },
  { id: 'filtros', rotulo: traduzir('Filtros') },
  { id: 'integracao', rotulo: traduzir('Integração') },
  { id: 'atalhos', rotulo: traduzir('Atalhos') },
  { id: 'aparencia', rotulo: traduzir('Aparência') },
];

// Every control writes its setting at once and shows the value read back from the store.
export function TelaConfiguracoes() {
  const [aba, setAba] = useState<IdAba>('desempenho');
  const { config } = useConfig();

  return (
    <Pagina
      titulo={traduzir('Configurações')}
      fixo={<Abas abas={abas()} ativa={aba} aoMudar={setAba} rotulo={traduzir('Seções')} />}
      rodape={
        <div className="config-rodape">
          <Botao
            variante="texto"
            tamanho="pequeno"
            className="config-restaurar"
            onClick={restaurarPadroes}
          >
            {traduzir('Restaurar padrões')}
          </Botao>
          <span className="config-nota">
            {traduzir('As alterações são salvas automaticamente.')}
          </span>
        </div>
      }
    >
      <div className="config-linhas" role="tabpanel">
        {aba === 'desempenho' && <AbaDesempenho config={config} />}
        {aba === 'verificacao' && <AbaVerificacao config={config} />}
        {aba === 'filtros' && <AbaFiltros config={config} />}
        {aba === 'integracao' && <AbaIntegracao config={config} />}
        {aba === 'atalhos' && <AbaAtalhos config={config} />}
        {aba === 'aparencia' && <AbaAparencia config={config} />}
      </div>
    </Pagina>
  );
}
