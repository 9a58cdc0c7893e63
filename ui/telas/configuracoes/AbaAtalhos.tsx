import { useState } from 'react';
import { salvarConfig, type Config } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { useErrosAtalhos } from '../../estado';
import { Interruptor, LinhaConfig } from '../../kit';
import { acoesAtalho, type AcaoAtalho } from './atalhos';
import { BotaoAtalho } from './BotaoAtalho';

export function AbaAtalhos({ config }: { config: Config }) {
  const [capturando, setCapturando] = useState<AcaoAtalho | null>(null);
  const erros = useErrosAtalhos();

  return (
    <>
      <LinhaConfig
        titulo={traduzir('Atalhos globais')}
        descricao={traduzir(
          'Funcionam mesmo com o Velkora Copy minimizado na bandeja. Valem no Windows inteiro: enquanto ligados, a combinação deixa de funcionar nos outros programas (Ctrl+Shift+V, por exemplo, é “colar sem formatação” em vários).',
        )}
      >
        <Interruptor
          ligado={config.atalhosGlobais}
          aoMudar={(atalhosGlobais) => salvarConfig({ atalhosGlobais })}
          rotulo={traduzir('Atalhos globais')}
        />
      </LinhaConfig>
      {acoesAtalho.map(({ acao, titulo, descricao }) => {
        const erro = erros[acao];
        return (
          <LinhaConfig
            key={acao}
            titulo={traduzir(titulo)}
            descricao={
              erro ? (
                <span className="config-atalho-erro">{traduzir('Atenção: {erro}', { erro })}</span>
              ) : (
                traduzir(descricao)
              )
            }
          >
            <BotaoAtalho
              atalho={config.atalhos[acao] ?? ''}
              capturando={capturando === acao}
              rotulo={traduzir(titulo)}
              aoIniciar={() => setCapturando(acao)}
              aoTerminar={() => setCapturando((atual) => (atual === acao ? null : atual))}
              aoCapturar={(atalho) => {
                salvarConfig({ atalhos: { ...config.atalhos, [acao]: atalho } });
                setCapturando(null);
              }}
            />
          </LinhaConfig>
        );
      })}
      <p className="config-nota-atalhos">
        {traduzir(
          'Para trocar uma combinação, clique nela e pressione as teclas novas, sempre com Ctrl ou Alt.',
        )}
      </p>
    </>
  );
}
