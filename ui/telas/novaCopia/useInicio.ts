import { useRef, useState } from 'react';
import { impedimentoInicio, type Impedimento, type PedidoInicio } from './inicio';

export interface FalhaInicio {
  naFila: boolean;
  texto: string;
}

interface Acoes {
  iniciar: () => Promise<void>;
  adicionarNaFila: () => Promise<void>;
  // the page's own copy is under way: a new start then waits in the queue
  emAndamento: boolean;
}

const textoDoErro = (erro: unknown) => (typeof erro === 'string' ? erro : String(erro));

// The start of both buttons: the checks, each opening its dialog, then the start itself. The
// move dialog repeats the start it interrupted, checks included. A rejected start is kept to
// be shown: the backend's text is all the user gets to know why nothing happened.
export function useInicio(pedido: Omit<PedidoInicio, 'moverConfirmado'>, acoes: Acoes) {
  const [modal, definirModal] = useState<Impedimento | null>(null);
  const [ocupado, definirOcupado] = useState(false);
  const [falha, definirFalha] = useState<FalhaInicio | null>(null);
  const naFila = useRef(false);

  const comecar = async (paraFila: boolean, moverConfirmado = false): Promise<void> => {
    naFila.current = paraFila;
    const impedimento = impedimentoInicio({ ...pedido, moverConfirmado });
    if (impedimento) {
      definirModal(impedimento);
      return;
    }
    definirModal(null);
    definirOcupado(true);
    const vaiParaFila = paraFila || acoes.emAndamento;
    try {
      await (vaiParaFila ? acoes.adicionarNaFila() : acoes.iniciar());
    } catch (erro) {
      definirFalha({ naFila: vaiParaFila, texto: textoDoErro(erro) });
    } finally {
      definirOcupado(false);
    }
  };

  return {
    modal,
    ocupado,
    falha,
    comecar,
    confirmarMover: () => comecar(naFila.current, true),
    fecharModal: () => definirModal(null),
    esquecerFalha: () => definirFalha(null),
  };
}
