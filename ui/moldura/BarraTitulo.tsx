import type { ReactNode } from 'react';
import { traduzir } from '../base/idioma';
import { Marca } from '../kit';
import { ATRIBUTO_ARRASTO } from '../ponte/arrasto';
import { alternarMaximizar, fecharJanela, minimizar } from '../ponte/janela';
import { BotaoBarraTitulo } from './BotaoBarraTitulo';
import { BotaoAtualizarAgora } from './encaixes';
import { GlifoJanela } from './GlifoJanela';
import { useMaximizada } from './useMaximizada';

const arrastavel = { [ATRIBUTO_ARRASTO]: '' };

export interface PropsBarraTitulo {
  subtitulo?: ReactNode;
  acoes?: ReactNode;
}

// The window has no system frame: this bar moves it and carries its buttons.
export function BarraTitulo({ subtitulo, acoes }: PropsBarraTitulo) {
  const maximizada = useMaximizada();
  return (
    <header className="barra-titulo" {...arrastavel}>
      <div className="barra-titulo-marca" {...arrastavel}>
        <Marca />
        <span className="barra-titulo-nome" {...arrastavel}>
          Velkora Copy
        </span>
        {subtitulo != null && (
          <span className="barra-titulo-subtitulo" {...arrastavel}>
            {subtitulo}
          </span>
        )}
      </div>
      <div className="barra-titulo-acoes">
        <BotaoAtualizarAgora />
        {acoes}
        <BotaoBarraTitulo
          rotulo={traduzir('Minimizar')}
          aoClicar={minimizar}
          className="barra-titulo-janela"
        >
          <GlifoJanela tipo="minimizar" />
        </BotaoBarraTitulo>
        <BotaoBarraTitulo
          rotulo={traduzir(maximizada ? 'Restaurar' : 'Maximizar')}
          aoClicar={alternarMaximizar}
          className="barra-titulo-janela"
        >
          <GlifoJanela tipo={maximizada ? 'restaurar' : 'maximizar'} />
        </BotaoBarraTitulo>
        <BotaoBarraTitulo
          rotulo={traduzir('Fechar')}
          aoClicar={fecharJanela}
          className="barra-titulo-janela barra-titulo-fechar"
        >
          <GlifoJanela tipo="fechar" />
        </BotaoBarraTitulo>
      </div>
    </header>
  );
}
