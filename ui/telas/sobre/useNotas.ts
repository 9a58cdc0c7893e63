import { useEffect, useState } from 'react';
import { buscarNotas, notasEmbutidas } from './notas';

// Each version's notes are asked of the server once per page.
const buscadas = new Map<string, Promise<string[] | null>>();

// The notes of `versao`: those the page carries, else the release server's once they arrive;
// none while the version is unknown.
export function useNotas(versao: string | null): string[] | null {
  const embutidas = versao === null ? null : notasEmbutidas(versao);
  const [buscada, setBuscada] = useState<{ versao: string; notas: string[] | null } | null>(null);
  useEffect(() => {
    if (embutidas || versao === null) return;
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
  return buscada !== null && buscada.versao === versao ? buscada.notas : null;
}
