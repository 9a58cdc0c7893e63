import './moldura.css';
import { useEffect } from 'react';
import { traduzir } from '../base/idioma';
import { useCopia, useEstado, useProjetoPendente } from '../estado';
import { Icone, MenuContextoGlobal } from '../kit';
import { BarraLateral } from './BarraLateral';
import { BarraTitulo } from './BarraTitulo';
import { BotaoBarraTitulo } from './BotaoBarraTitulo';
import { ConteudoTela } from './ConteudoTela';
import {
  JanelaMini,
  SubtituloCopia,
  TelaConcluido,
  TelaCopiando,
  useIntegracao,
  useTestesAutomaticos,
} from './encaixes';
import { ModaisGlobais } from './ModaisGlobais';
import { ContextoPedidoSair } from './pedidoSair';
import { useGuardarPedidoSair } from './useGuardarPedidoSair';

// The layout: the mini window alone, or the title bar over the sidebar and the current screen,
// with the global modals.
export function Estrutura() {
  const { tela } = useEstado();
  const { mini, alternarMini, escolhendoDestino, setEscolhendoDestino } = useCopia();
  const pedidoSair = useGuardarPedidoSair();
  useProjetoPendente();
  useTestesAutomaticos();
  useIntegracao();

  // The drives screen chooses a destination only while entered from the new-copy screen.
  useEffect(() => {
    if (tela !== 'unidades' && escolhendoDestino) setEscolhendoDestino(false);
  }, [tela, escolhendoDestino, setEscolhendoDestino]);

  const daCopia = tela === 'copiando' || tela === 'concluido';
  return (
    <ContextoPedidoSair.Provider value={pedidoSair}>
      {mini ? (
        <>
          <JanelaMini />
          <MenuContextoGlobal />
        </>
      ) : (
        <div className="estrutura">
          <BarraTitulo
            subtitulo={daCopia ? <SubtituloCopia /> : undefined}
            acoes={
              tela === 'copiando' && (
                <BotaoBarraTitulo
                  rotulo={traduzir('Recolher para mini janela')}
                  aoClicar={() => void alternarMini(true).catch(() => {})}
                >
                  <Icone nome="mini-janela" tamanho={14} />
                </BotaoBarraTitulo>
              )
            }
          />
          <div className="estrutura-corpo">
            {!daCopia && <BarraLateral />}
            <main className="estrutura-conteudo">
              {tela === 'copiando' ? (
                <TelaCopiando />
              ) : tela === 'concluido' ? (
                <TelaConcluido />
              ) : (
                <ConteudoTela tela={tela} />
              )}
            </main>
          </div>
          <ModaisGlobais />
          <MenuContextoGlobal />
        </div>
      )}
    </ContextoPedidoSair.Provider>
  );
}
