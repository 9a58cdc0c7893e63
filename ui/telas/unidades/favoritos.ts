// Favourite destinations: folder paths in local storage, the most recent first.

import { gravarArmazenado, lerArmazenado } from '../../base/armazenamento';

export const CHAVE_FAVORITOS = 'velkora.destinosFavoritos';
export const MAXIMO_FAVORITOS = 8;

export function lerFavoritos(): string[] {
  try {
    const lidos: unknown = JSON.parse(lerArmazenado(CHAVE_FAVORITOS) ?? '[]');
    return Array.isArray(lidos) ? lidos.filter((p): p is string => typeof p === 'string') : [];
  } catch {
    return [];
  }
}

// The folder goes first; an older entry with the same text leaves, and the oldest beyond the
// limit drop off.
export function lembrarFavorito(pasta: string): void {
  const lista = [pasta, ...lerFavoritos().filter((p) => p !== pasta)].slice(0, MAXIMO_FAVORITOS);
  try {
    gravarArmazenado(CHAVE_FAVORITOS, JSON.stringify(lista));
  } catch {
    // A storage that refuses to keep it leaves the favourites as they were.
  }
}
