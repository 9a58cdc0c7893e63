import { useState } from 'react';
import { salvarConfig, type Config } from '../../base/config';
import { idiomaAtual, traduzir, trocarIdioma } from '../../base/idioma';
import { useCopia, useEstado } from '../../estado';
import { Interruptor, LinhaConfig, Selecao } from '../../kit';
import { opcoesIdioma, opcoesTema } from './opcoes';

export function AbaAparencia({ config }: { config: Config }) {
  const { tema, definirTema } = useEstado();
  const { idAtivo, iniciando } = useCopia();
  // Plays nothing and is kept nowhere: it lives as long as the tab.
  const [som, setSom] = useState(false);
  // Changing the language reloads the page, which would leave its copy behind.
  const temCopia = idAtivo !== null || iniciando;

  return (
    <>
      <LinhaConfig
        titulo={traduzir('Tema')}
        descricao={traduzir('Sistema segue o modo claro ou escuro do Windows.')}
      >
        <Selecao
          opcoes={opcoesTema()}
          valor={tema}
          aoMudar={definirTema}
          rotuloAcessivel={traduzir('Tema')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Idioma')}
        descricao={traduzir('Reinicia a interface ao trocar.')}
      >
        <fieldset className="config-idioma" disabled={temCopia}>
          <Selecao
            opcoes={opcoesIdioma}
            valor={idiomaAtual}
            aoMudar={trocarIdioma}
            rotuloAcessivel={traduzir('Idioma')}
          />
        </fieldset>
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Modo compacto')}
        descricao={traduzir('Abre direto na mini janela de progresso.')}
      >
        <Interruptor
          ligado={config.modoCompacto}
          aoMudar={(modoCompacto) => salvarConfig({ modoCompacto })}
          rotulo={traduzir('Modo compacto')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Notificação ao concluir')}
        descricao={traduzir(
          'Mostra um aviso do Windows com o resumo quando a cópia termina com o Velkora Copy em segundo plano.',
        )}
      >
        <Interruptor
          ligado={config.notificarAoConcluir}
          aoMudar={(notificarAoConcluir) => salvarConfig({ notificarAoConcluir })}
          rotulo={traduzir('Notificação ao concluir')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Som ao concluir')}
        descricao={traduzir('Toca um som curto quando a fila termina.')}
      >
        <Interruptor ligado={som} aoMudar={setSom} rotulo={traduzir('Som ao concluir')} />
      </LinhaConfig>
    </>
  );
}
