import { describe, expect, it } from 'vitest';
import { modulos } from '../dic';

const marcadores = (texto: string) =>
  [...texto.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  it('are the six modules in merge order', () => {
    expect(Object.keys(modulos)).toEqual([
      'atualizacao',
      'comum',
      'configuracoes',
      'copia',
      'motor',
      'novaCopia',
    ]);
  });

  it.each(Object.entries(modulos))(
    '%s: both languages hold the same keys and placeholders',
    (_nome, tabela) => {
      expect(Object.keys(tabela.es).sort()).toEqual(Object.keys(tabela.en).sort());
      for (const [chave, ingles] of Object.entries(tabela.en)) {
        expect(marcadores(ingles), chave).toEqual(marcadores(chave));
        expect(marcadores(tabela.es[chave]), chave).toEqual(marcadores(chave));
      }
    },
  );

  it('give one translation per key across modules', () => {
    for (const idioma of ['en', 'es'] as const) {
      const vistas = new Map<string, string>();
      for (const tabela of Object.values(modulos)) {
        for (const [chave, texto] of Object.entries(tabela[idioma])) {
          expect(vistas.get(chave) ?? texto, chave).toBe(texto);
          vistas.set(chave, texto);
        }
      }
    }
  });
});
