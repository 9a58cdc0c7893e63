import { salvarConfig, type Config } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { Interruptor, LinhaConfig, Selecao } from '../../kit';
import { CampoPadroes } from './CampoPadroes';
import { opcoesTamanhoMaximo } from './opcoes';

export function AbaFiltros({ config }: { config: Config }) {
  return (
    <>
      <LinhaConfig
        titulo={traduzir('Ignorar arquivos de sistema')}
        descricao={traduzir(
          'Thumbs.db, desktop.ini, $RECYCLE.BIN, System Volume Information e arquivos com o atributo de sistema.',
        )}
      >
        <Interruptor
          ligado={config.ignorarSistema}
          aoMudar={(ignorarSistema) => salvarConfig({ ignorarSistema })}
          rotulo={traduzir('Ignorar arquivos de sistema')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Ignorar arquivos ocultos')}
        descricao={traduzir(
          'Arquivos e pastas com o atributo oculto não são copiados. Vale como padrão para cada nova cópia.',
        )}
      >
        <Interruptor
          ligado={config.ignorarOcultosPadrao}
          aoMudar={(ignorarOcultosPadrao) => salvarConfig({ ignorarOcultosPadrao })}
          rotulo={traduzir('Ignorar arquivos ocultos')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Padrões ignorados')}
        descricao={traduzir('Separados por vírgula. Aceita * e ** para subpastas.')}
      >
        <CampoPadroes padroes={config.padroes} />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Pular arquivos maiores que')}
        descricao={traduzir(
          'Útil para pendrives em FAT32, que não aceitam arquivos acima de 4 GB.',
        )}
      >
        <Selecao
          opcoes={opcoesTamanhoMaximo()}
          valor={config.tamanhoMaximo}
          aoMudar={(tamanhoMaximo) => salvarConfig({ tamanhoMaximo })}
          rotuloAcessivel={traduzir('Pular arquivos maiores que')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Copiar pastas vazias')}
        descricao={traduzir(
          'Recria a estrutura completa de pastas no destino. Desligado, pastas que ficariam vazias não ficam no destino.',
        )}
      >
        <Interruptor
          ligado={config.copiarPastasVazias}
          aoMudar={(copiarPastasVazias) => salvarConfig({ copiarPastasVazias })}
          rotulo={traduzir('Copiar pastas vazias')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Seguir links simbólicos')}
        descricao={traduzir(
          'Copia o conteúdo apontado por links e junções de pasta. Desligado, eles ficam de fora.',
        )}
      >
        <Interruptor
          ligado={config.seguirLinks}
          aoMudar={(seguirLinks) => salvarConfig({ seguirLinks })}
          rotulo={traduzir('Seguir links simbólicos')}
        />
      </LinhaConfig>
    </>
  );
}
