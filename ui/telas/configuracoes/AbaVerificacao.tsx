import { salvarConfig, type Config } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { Interruptor, LinhaConfig, Selecao } from '../../kit';
import { opcoesAlgoritmo, opcoesDivergencia } from './opcoes';

export function AbaVerificacao({ config }: { config: Config }) {
  return (
    <>
      <LinhaConfig
        titulo={traduzir('Verificar após copiar')}
        descricao={traduzir(
          'Calcula o hash da origem e do destino e compara arquivo a arquivo. Vale como padrão para cada nova cópia.',
        )}
      >
        <Interruptor
          ligado={config.verificarPadrao}
          aoMudar={(verificarPadrao) => salvarConfig({ verificarPadrao })}
          rotulo={traduzir('Verificar após copiar')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Algoritmo')}
        descricao={traduzir(
          'xxHash3 é o mais rápido. BLAKE3 também é rápido e é criptográfico. SHA-256 serve para auditoria.',
        )}
      >
        <Selecao
          opcoes={opcoesAlgoritmo()}
          valor={config.algoritmo}
          aoMudar={(algoritmo) => salvarConfig({ algoritmo })}
          rotuloAcessivel={traduzir('Algoritmo')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Reler o destino do disco')}
        descricao={traduzir(
          'Ignora o cache do sistema para garantir que o que foi gravado está íntegro. Mais lento.',
        )}
      >
        <Interruptor
          ligado={config.relerDoDisco}
          aoMudar={(relerDoDisco) => salvarConfig({ relerDoDisco })}
          rotulo={traduzir('Reler o destino do disco')}
        />
      </LinhaConfig>
      <LinhaConfig
        titulo={traduzir('Em caso de divergência')}
        descricao={traduzir('O que fazer quando o hash não bate.')}
      >
        <Selecao
          opcoes={opcoesDivergencia()}
          valor={config.repetirDivergencia}
          aoMudar={(repetirDivergencia) => salvarConfig({ repetirDivergencia })}
          rotuloAcessivel={traduzir('Em caso de divergência')}
          largura={280}
        />
      </LinhaConfig>
    </>
  );
}
