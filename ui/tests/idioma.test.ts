import { afterEach, describe, expect, it, vi } from 'vitest';

async function carregar(guardado: string | null, navegador: string | undefined) {
  localStorage.clear();
  if (guardado !== null) localStorage.setItem('velkora.idioma', guardado);
  vi.spyOn(navigator, 'language', 'get').mockReturnValue(navegador as string);
  vi.resetModules();
  return import('../base/idioma');
}

afterEach(() => localStorage.clear());

describe('language choice', () => {
  const casos: [string | null, string | undefined, string, string, string][] = [
    ['es', 'pt-BR', 'es', 'es-ES', 'es'],
    ['pt', 'en-US', 'pt', 'pt-BR', 'pt-BR'],
    ['fr', 'pt-PT', 'pt', 'pt-BR', 'pt-BR'],
    [null, 'ES-mx', 'es', 'es-ES', 'es'],
    [null, 'de-DE', 'en', 'en-US', 'en'],
    [null, undefined, 'en', 'en-US', 'en'],
    ['EN', 'es', 'es', 'es-ES', 'es'],
  ];

  it.each(casos)('stored %s, browser %s: %s', async (guardado, navegador, idioma, locale, lang) => {
    const m = await carregar(guardado, navegador);
    expect(m.idiomaAtual).toBe(idioma);
    expect(m.localeAtual).toBe(locale);
    expect(document.documentElement.lang).toBe(lang);
  });

  it('stores a new language and reloads, but not for the current one', async () => {
    const m = await carregar('en', 'en-US');
    const recarregar = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, reload: recarregar });
    m.trocarIdioma('en');
    expect(recarregar).not.toHaveBeenCalled();
    m.trocarIdioma('pt');
    expect(localStorage.getItem('velkora.idioma')).toBe('pt');
    expect(recarregar).toHaveBeenCalledTimes(1);
    expect(m.idiomaAtual).toBe('en');
  });
});

describe('traduzir', () => {
  it('keeps Portuguese as it is and fills placeholders', async () => {
    const { traduzir } = await carregar('pt', 'pt-BR');
    expect(traduzir('Pasta')).toBe('Pasta');
    expect(traduzir('{nome} e mais {n}', { nome: 'Fotos', n: 2 })).toBe('Fotos e mais 2');
  });

  it('looks the text up, then fills the translation', async () => {
    const { traduzir } = await carregar('en', 'pt-BR');
    expect(traduzir('Pasta')).toBe('Folder');
    expect(traduzir('Arquivo {ext}', { ext: 'TXT' })).toBe('TXT file');
    expect(traduzir('{nome} e mais {n}', { nome: 'Fotos', n: 2 })).toBe('Fotos and 2 more');
  });

  it('falls back to the Portuguese key for a text no table holds', async () => {
    const { traduzir } = await carregar('es', 'es');
    expect(traduzir('Texto que ninguém traduziu')).toBe('Texto que ninguém traduziu');
    expect(traduzir('Faltam {n} de {total}', { n: 3, total: 9 })).toBe('Faltam 3 de 9');
    expect(traduzir('constructor')).toBe('constructor');
    expect(traduzir('toString', {})).toBe('toString');
  });

  it('leaves placeholders without a value untouched and never rescans values', async () => {
    const { traduzir } = await carregar('en', 'en');
    expect(traduzir('{nome} e mais {n}', { nome: 'Fotos' })).toBe('Fotos and {n} more');
    expect(traduzir('{nome} e mais {n}', { nome: '{n}', n: 1, outro: 'x' })).toBe('{n} and 1 more');
    expect(traduzir('{nome} e mais {n}', { nome: undefined, n: 0 })).toBe('{nome} and 0 more');
    expect(traduzir('{a-b} {toString} { n }', { toString: 'x', n: 1 })).toBe('{a-b} x { n }');
    expect(traduzir('{valor_1}', { valor_1: null })).toBe('null');
  });
});
