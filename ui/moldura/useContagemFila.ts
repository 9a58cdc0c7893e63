import { useCallback, useEffect, useState } from 'react';
import { listar_fila, ouvirFilaMudou } from '../ponte/comandos';
import { noAplicativo } from '../ponte/transporte';
import { useEvento } from './useEvento';

const ativos = new Set(['naFila', 'copiando', 'pausada']);

// The number of active queue tasks, listed at mount and whenever the queue changes; a failed
// listing changes nothing.
export function useContagemFila(): number {
  const [contagem, setContagem] = useState(0);
  const contar = useCallback(() => {
    if (!noAplicativo) return;
    listar_fila()
      .then((linhas) => setContagem(linhas.filter((linha) => ativos.has(linha.estado)).length))
      .catch(() => {});
  }, []);
  useEffect(contar, [contar]);
  useEvento(ouvirFilaMudou, contar);
  return contagem;
}
