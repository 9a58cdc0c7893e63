// The new-folder dialog's name rule and the path it makes. The nine characters are refused on
// every file system a removable drive may carry; "." and ".." would name the folder itself or
// its parent, so the destination would silently stay put or climb a level.

import { traduzir } from '../../base/idioma';

const PROIBIDOS = ['<', '>', ':', '"', '/', '\\', '|', '?', '*'];

export type NomePasta = { nome: string } | { erro: string };

export function lerNomePasta(digitado: string): NomePasta {
  const nome = digitado.trim();
  if (nome === '' || PROIBIDOS.some((c) => nome.includes(c))) {
    return { erro: traduzir('O nome não pode ter < > : " / \\ | ? *') };
  }
  if (nome === '.' || nome === '..') return { erro: traduzir('O nome não pode ser “.” nem “..”') };
  return { nome };
}

export function caminhoNovaPasta(pasta: string, nome: string): string {
  const base = pasta.replace(/\/+$/, '');
  return `${base}/${nome}`;
}
