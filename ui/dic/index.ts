import atualizacao from './atualizacao';
import comum from './comum';
import configuracoes from './configuracoes';
import copia from './copia';
import motor from './motor';
import novaCopia from './novaCopia';
import type { Tabela } from './tabela';

// In merge order. A key held by two modules has the same translation in both.
export const modulos: Readonly<Record<string, Tabela>> = {
  atualizacao,
  comum,
  configuracoes,
  copia,
  motor,
  novaCopia,
};

function juntar(idioma: keyof Tabela): ReadonlyMap<string, string> {
  const mapa = new Map<string, string>();
  for (const tabela of Object.values(modulos)) {
    for (const [chave, texto] of Object.entries(tabela[idioma])) mapa.set(chave, texto);
  }
  return mapa;
}

export const traducoes: Readonly<Record<keyof Tabela, ReadonlyMap<string, string>>> = {
  en: juntar('en'),
  es: juntar('es'),
};
