import { traduzir } from '../base/idioma';
import { useCopia, useEstado, useVersao, useVersaoConhecida } from '../estado';
import { useContagemFila } from '../estado/useContagemFila';
import { Contador, Icone, SeloNovo, juntarClasses } from '../kit';
import { CartaoCopiaLateral } from './CartaoCopiaLateral';
import { itensLaterais } from './itensLaterais';
import { useNovidades } from './useNovidades';

export function BarraLateral() {
  const { tela, irPara, abrirModal } = useEstado();
  const { idAtivo } = useCopia();
  const tarefasNaFila = useContagemFila();
  const versao = useVersao();
  const { temNovidade, marcarVista } = useNovidades(useVersaoConhecida());

  return (
    <nav className="lateral" aria-label={traduzir('Principal')}>
      {itensLaterais.map((item) => {
        const atual = tela === item.tela || (item.tela === 'projetos' && tela === 'projeto');
        return (
          <button
            key={item.tela}
            type="button"
            className={juntarClasses('lateral-item', atual && 'lateral-item-atual')}
            aria-current={atual ? 'page' : undefined}
            onClick={() => irPara(item.tela)}
          >
            <Icone nome={item.icone} />
            <span className="lateral-item-rotulo">{traduzir(item.rotulo)}</span>
            {item.tela === 'fila' && tarefasNaFila > 0 && (
              <Contador ativo={atual}>{tarefasNaFila}</Contador>
            )}
          </button>
        );
      })}
      <div className="lateral-espaco" />
      {idAtivo !== null && <CartaoCopiaLateral />}
      <button
        type="button"
        className="lateral-item"
        onClick={() => {
          marcarVista();
          abrirModal('sobre');
        }}
      >
        <Icone nome="sobre" />
        <span className="lateral-item-rotulo">{traduzir('Sobre')}</span>
        {temNovidade && <SeloNovo />}
      </button>
      <div className="lateral-versao mono">v{versao}</div>
    </nav>
  );
}
