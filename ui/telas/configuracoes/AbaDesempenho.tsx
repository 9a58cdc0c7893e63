import { salvarConfig, type Config } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { Interruptor, LinhaConfig, Selecao } from '../../kit';
import { opcoesBloco, opcoesLimite, opcoesParalelos } from './opcoes';

export function AbaDesempenho({ config }: { config: Config }) {
  return (
    <>
      <LinhaConfig
        titulo={traduzir('Tamanho do buffer')}
        descricao={traduzir(
          'Blocos maiores rendem mais em SSD e NVMe. Automático ajusta por unidade.',
        )}
      >
        <Selecao
          opcoes={opcoesBloco()}
          valor={config.bloco}
          aoMudar={(bloco) => salvarConfig({ bloco })}
          rotuloAcessivel={traduzir('Tamanho do buffer')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Arquivos em paralelo')}
        descricao={traduzir(
          'Ajuda com muitos arquivos pequenos. Em HDD, prefira poucos. Automático ajusta por unidade.',
        )}
      >
        <Selecao
          opcoes={opcoesParalelos()}
          valor={config.paralelos}
          aoMudar={(paralelos) => salvarConfig({ paralelos })}
          rotuloAcessivel={traduzir('Arquivos em paralelo')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Cópia sem cache para arquivos grandes')}
        descricao={traduzir(
          'Acima de 1 GB, grava direto no disco e não enche a memória do Windows.',
        )}
      >
        <Interruptor
          ligado={config.semCache}
          aoMudar={(semCache) => salvarConfig({ semCache })}
          rotulo={traduzir('Cópia sem cache para arquivos grandes')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Copiar permissões (ACLs)')}
        descricao={traduzir(
          'Para servidores e redes de empresa: arquivos e pastas mantêm quem pode ler e alterar. O dono não é copiado (exige administrador).',
        )}
      >
        <Interruptor
          ligado={config.copiarPermissoes}
          aoMudar={(copiarPermissoes) => salvarConfig({ copiarPermissoes })}
          rotulo={traduzir('Copiar permissões')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Limite de velocidade')}
        descricao={traduzir('Útil para não travar a rede durante backups no NAS.')}
      >
        <Selecao
          opcoes={opcoesLimite()}
          valor={config.limiteVelocidade}
          aoMudar={(limiteVelocidade) => salvarConfig({ limiteVelocidade })}
          rotuloAcessivel={traduzir('Limite de velocidade')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Modo discreto')}
        descricao={traduzir(
          'Copia em prioridade baixa de processador e disco, com menos arquivos ao mesmo tempo. A cópia fica mais lenta, mas o PC continua leve.',
        )}
      >
        <Interruptor
          ligado={config.modoDiscreto}
          aoMudar={(modoDiscreto) => salvarConfig({ modoDiscreto })}
          rotulo={traduzir('Modo discreto')}
        />
      </LinhaConfig>
    </>
  );
}
