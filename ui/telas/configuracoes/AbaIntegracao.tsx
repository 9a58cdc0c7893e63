import { salvarConfig, type Config } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { Interruptor, LinhaConfig } from '../../kit';

export function AbaIntegracao({ config }: { config: Config }) {
  return (
    <>
      <LinhaConfig
        titulo={traduzir('Menu de contexto do Explorer')}
        descricao={traduzir(
          'Adiciona “Copiar com Velkora” e “Mover com Velkora” ao clicar com o botão direito. No Windows 11, ficam em “Mostrar mais opções”.',
        )}
      >
        <Interruptor
          ligado={config.menuContexto}
          aoMudar={(menuContexto) => salvarConfig({ menuContexto })}
          rotulo={traduzir('Menu de contexto do Explorer')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Manter na bandeja do sistema')}
        descricao={traduzir(
          'Fechar a janela continua as tarefas em segundo plano. Para sair de vez, use “Sair” no ícone da bandeja.',
        )}
      >
        <Interruptor
          ligado={config.bandeja}
          aoMudar={(bandeja) => salvarConfig({ bandeja })}
          rotulo={traduzir('Manter na bandeja do sistema')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Iniciar com o Windows')}
        descricao={traduzir('Abre minimizado na bandeja ao ligar o computador.')}
      >
        <Interruptor
          ligado={config.iniciarComWindows}
          aoMudar={(iniciarComWindows) => salvarConfig({ iniciarComWindows })}
          rotulo={traduzir('Iniciar com o Windows')}
        />
      </LinhaConfig>
    </>
  );
}
