import { traduzir } from '../../base/idioma';
import type { Rascunho } from '../../estado';
import { Chip, Selecao } from '../../kit';
import type { Algoritmo } from '../../ponte/tipos';
import { nomesAlgoritmo, politicas } from './opcoes';

interface Props {
  rascunho: Rascunho;
  algoritmo: Algoritmo;
  ajustar: (parcial: Partial<Rascunho>) => void;
}

export function LinhaOpcoes({ rascunho, algoritmo, ajustar }: Props) {
  return (
    <div className="nc-opcoes">
      <Chip ligado={rascunho.verificar} onClick={() => ajustar({ verificar: !rascunho.verificar })}>
        {traduzir('Verificar com {algoritmo}', { algoritmo: nomesAlgoritmo[algoritmo] })}
      </Chip>
      <Chip
        ligado={rascunho.manterDatas}
        onClick={() => ajustar({ manterDatas: !rascunho.manterDatas })}
      >
        {traduzir('Manter datas e atributos')}
      </Chip>
      <Chip
        ligado={rascunho.ignorarOcultos}
        onClick={() => ajustar({ ignorarOcultos: !rascunho.ignorarOcultos })}
      >
        {traduzir('Ignorar arquivos ocultos')}
      </Chip>
      <span className="nc-politica">
        <span className="nc-linha-suave">{traduzir('Se já existir')}</span>
        <Selecao
          opcoes={politicas()}
          valor={rascunho.seJaExistir}
          aoMudar={(seJaExistir) => ajustar({ seJaExistir })}
          rotuloAcessivel={traduzir('Se já existir')}
          largura={150}
          abrirParaCima
        />
      </span>
    </div>
  );
}
