import { useCallback, useEffect, useRef, useState } from 'react';
import { acaoAposCopiaFeita, marcarAcaoAposCopia } from '../../estado/acaoAposCopia';
import { useCopia } from '../../estado/useCopia';
import { acao_energia, copias_rodando } from '../../ponte/comandos';
import { janelaAtual } from '../../ponte/janela';
import { abridor } from '../../ponte/servicos';

export const SEGUNDOS_CONTAGEM = 60;

export type AcaoEnergia = 'suspender' | 'desligar';

export interface Contagem {
  acao: AcaoEnergia;
  restante: number;
}

const ignorar = () => {};

// The after-copy action of the page copy whose report is shown. A power action waits through a
// countdown that the user can stop; leaving the report stops it too. Either way, or once it
// ran, the choice goes back to "nada", so the next copy does not power the machine off by
// surprise.
export function useAcaoAposCopia(): { contagem: Contagem | null; parar: () => void } {
  const { relatorio, aoConcluir, setAoConcluir, destinoDaCopia } = useCopia();
  const [contagem, setContagem] = useState<Contagem | null>(null);
  const contando = useRef(false);
  const voltarParaNada = useRef(setAoConcluir);
  voltarParaNada.current = setAoConcluir;

  useEffect(() => {
    if (!relatorio || relatorio.cancelada || acaoAposCopiaFeita(relatorio.id)) return;
    marcarAcaoAposCopia(relatorio.id);
    if (aoConcluir === 'abrirPasta') {
      if (destinoDaCopia) abridor.mostrarNaPasta(destinoDaCopia).catch(ignorar);
    } else if (aoConcluir === 'suspender' || aoConcluir === 'desligar') {
      contando.current = true;
      setContagem({ acao: aoConcluir, restante: SEGUNDOS_CONTAGEM });
      // The user must see what is about to happen, even with the window hidden or minimised.
      void janelaAtual.mostrar().catch(ignorar);
      void janelaAtual.desminimizar().catch(ignorar);
      void janelaAtual.focar().catch(ignorar);
    }
    // Once per report: a later change of the choice does not start anything.
  }, [relatorio]);

  // One interval for the whole countdown, so each second counts whatever the page renders.
  const acao = contagem?.acao;
  useEffect(() => {
    if (acao === undefined) return;
    let restante = SEGUNDOS_CONTAGEM;
    const passo = setInterval(() => {
      restante -= 1;
      if (restante > 0) {
        setContagem({ acao, restante });
        return;
      }
      clearInterval(passo);
      contando.current = false;
      setContagem(null);
      voltarParaNada.current('nada');
      // Another copy started meanwhile (a queue task): the machine stays on for it.
      copias_rodando()
        .then((rodando) => {
          if (rodando === 0) return acao_energia(acao);
        })
        .catch(ignorar);
    }, 1000);
    return () => clearInterval(passo);
  }, [acao]);

  const parar = useCallback(() => {
    contando.current = false;
    setContagem(null);
    voltarParaNada.current('nada');
  }, []);

  // Leaving the report while counting stops the countdown for good.
  useEffect(
    () => () => {
      if (contando.current) voltarParaNada.current('nada');
    },
    [],
  );

  return { contagem, parar };
}
