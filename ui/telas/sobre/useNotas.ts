import { useEffect, useState } from 'react';
import { buscarNotas, notasEmbutidas } from './notas';

// Each version's notes are asked of the server once per page.
const buscadas = new Map<string, Promise<string[] | null>>();

// The notes of `versao`: those the page carries, else the release server's once they arrive.
export function useNotas(versao: string): string[] | null {
  const embutidas = notasEmbutidas(versao);
  const [buscada, setBuscada] = useState<{ versao: string; notas: string[] | null } | null>(null);
  useEffect(() => {
    if (embutidas) return;
    let vivo = true;
    let pedido = buscadas.get(versao);
    if (!pedido) {
      pedido = buscarNotas(versao);
      buscadas.set(versao, pedido);
    }
    void pedido.then((notas) => {
      if (vivo) setBuscada({ versao, notas });
    });
    return () => {
      vivo = false;
    };
  }, [versao, embutidas]);
  if (embutidas) return embutidas;
  return buscada?.versao === versao ? buscada.notas : null;
}
