import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { criarListagem, type Listagem } from '../../base/respostasEmOrdem';
import { listar_fila, ouvirCopiaProgresso, ouvirFilaMudou } from '../../ponte/comandos';
import type { LinhaFila } from '../../ponte/tipos';
import { noAplicativo } from '../../ponte';

export const INTERVALO_LISTAGEM_MS = 500;

export interface Fila {
  itens: LinhaFila[];
  setItens: (itens: LinhaFila[]) => void;
  velocidades: ReadonlyMap<number, number>;
}

// The queue as the backend lists it: at mount, on every change it announces, and every
// 500 ms while a task copies (the live figures are read, not pushed).
export function useFila(): Fila {
  const [itens, setItensEstado] = useState<LinhaFila[]>([]);
  const [velocidades, setVelocidades] = useState<ReadonlyMap<number, number>>(new Map());
  const listagem = useRef<Listagem | null>(null);
  const listados = useRef(new Set<number>());

  useEffect(() => {
    listados.current = new Set(itens.map((item) => item.id));
  }, [itens]);

  useEffect(() => {
    if (!noAplicativo) return;
    const atual = criarListagem(listar_fila, setItensEstado);
    listagem.current = atual;
    atual.listar();
    const cancelarMudou = ouvirFilaMudou(atual.listar);
    const cancelarProgresso = ouvirCopiaProgresso((evento) => {
      if (!listados.current.has(evento.id)) return;
      const velocidade = evento.pausado ? 0 : (evento.velocidade ?? 0);
      setVelocidades((antes) => new Map(antes).set(evento.id, velocidade));
    });
    return () => {
      atual.parar();
      listagem.current = null;
      for (const cancelar of [cancelarMudou, cancelarProgresso])
        cancelar.then(
          (c) => c(),
          () => {},
        );
    };
  }, []);

  const copiando = itens.some((item) => item.estado === 'copiando');
  useEffect(() => {
    if (!copiando) return;
    const relogio = setInterval(() => listagem.current?.listar(), INTERVALO_LISTAGEM_MS);
    return () => clearInterval(relogio);
  }, [copiando]);

  // The screen's own order (a drop) wins over listings already on their way.
  const setItens = useCallback((novos: LinhaFila[]) => {
    listagem.current?.descartarPendentes();
    setItensEstado(novos);
  }, []);

  return useMemo(() => ({ itens, setItens, velocidades }), [itens, setItens, velocidades]);
}
