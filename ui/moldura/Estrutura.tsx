import './moldura.css';
import { useEffect, useRef } from 'react';
import { traduzir } from '../base/idioma';
import { useCopia, useEstado, useProjetoPendente } from '../estado';
import { haDialogoAberto, Icone, MenuContextoGlobal } from '../kit';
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
  usePedidoSair,
  useTestesAutomaticos,
} from './encaixes';
import { focarTela } from './focarTela';
import { ModaisGlobais } from './ModaisGlobais';

// The layout: the mini window alone, or the title bar over the sidebar and the current screen,
// with the global modals. It stays mounted in mini mode too, so it holds a quit request that
// arrives there until the confirmation, mounted again, takes it.
export function Estrutura() {
  const { tela } = useEstado();
  const { mini, alternarMini, escolhendoDestino, setEscolhendoDestino } = useCopia();
  const { pedindo, aoAtender } = usePedidoSair();
  useProjetoPendente();
  useTestesAutomaticos();
  useIntegracao();

  // After a change of screen (or of window, to the mini one and back) the focus goes to the new
  // one, unless a dialog opened with it and holds it; the first screen keeps the page's start.
  const mostrada = useRef(false);
  useEffect(() => {
    if (!mostrada.current) {
      mostrada.current = true;
      return;
    }
    if (!haDialogoAberto()) focarTela(document.querySelector('main'));
  }, [tela, mini]);

  // The drives screen chooses a destination only while entered from the new-copy screen.
  useEffect(() => {
    if (tela !== 'unidades' && escolhendoDestino) setEscolhendoDestino(false);
  }, [tela, escolhendoDestino, setEscolhendoDestino]);

  if (mini) {
    return (
      <>
        <JanelaMini />
        <MenuContextoGlobal />
      </>
    );
  }
  const daCopia = tela === 'copiando' || tela === 'concluido';
  return (
    <div className="estrutura">
      <BarraTitulo
        subtitulo={daCopia ? <SubtituloCopia tela={tela} /> : undefined}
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
      <ModaisGlobais pedindoSair={pedindo} aoAtenderSair={aoAtender} />
      <MenuContextoGlobal />
    </div>
  );
}
