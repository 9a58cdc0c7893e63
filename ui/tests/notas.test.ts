import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);

let notas: typeof import('../telas/sobre/notas');

beforeAll(async () => {
  vi.resetModules();
  notas = await import('../telas/sobre/notas');
});

beforeEach(() => {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
});

// The server's pages, by number; a missing page answers null (no success).
function paginas(...lista: unknown[]) {
  respostas['plugin:updater|release_notes'] = (args) => lista[args.page as number] ?? null;
}
const pedidas = () =>
  shell.chamadas.filter((c) => c.cmd === 'plugin:updater|release_notes').map((c) => c.args.page);

const item = (version: string, notes: unknown) => ({ version, notes });

describe('release notes from the server', () => {
  it.each([
    {
      caso: 'en-US falls back to en',
      locale: 'en-US',
      servidor: [{ items: [item('1.2.0', { pt: ['Olá'], en: ['Hello'] })], has_more: false }],
      esperado: ['Hello'],
      pedidas: [0],
    },
    {
      caso: 'the locale itself comes first',
      locale: 'pt-BR',
      servidor: [{ items: [item('1.2.0', { 'pt-BR': 'Um\n\nDois', pt: ['x'] })], has_more: false }],
      esperado: ['Um', 'Dois'],
      pedidas: [0],
    },
    {
      caso: 'then the language, then English',
      locale: 'es-ES',
      servidor: [{ items: [item('1.2.0', { es: ['Hola'], en: ['Hello'] })], has_more: false }],
      esperado: ['Hola'],
      pedidas: [0],
    },
    {
      caso: 'a match on page 2',
      locale: 'en-US',
      servidor: [
        { items: [item('1.3.0', { en: ['Later'] })], has_more: true },
        { items: [], has_more: true },
        {
          items: [item('1.1.0', { en: ['x'] }), item('1.2.0', { en: ['Found'] })],
          has_more: false,
        },
      ],
      esperado: ['Found'],
      pedidas: [0, 1, 2],
    },
    {
      caso: 'no more pages',
      locale: 'en-US',
      servidor: [{ items: [item('1.3.0', { en: ['Later'] })], has_more: false }],
      esperado: null,
      pedidas: [0],
    },
    {
      caso: 'nothing after page 3',
      locale: 'en-US',
      servidor: [0, 1, 2, 3, 4].map(() => ({ items: [], has_more: true })),
      esperado: null,
      pedidas: [0, 1, 2, 3],
    },
    {
      caso: 'a reply without success',
      locale: 'en-US',
      servidor: [],
      esperado: null,
      pedidas: [0],
    },
    {
      caso: 'a matching version without the language or English',
      locale: 'es-ES',
      servidor: [{ items: [item('1.2.0', { pt: ['Olá'] })], has_more: false }],
      esperado: null,
      pedidas: [0],
    },
  ])('$caso', async ({ locale, servidor, esperado, pedidas: paginasPedidas }) => {
    paginas(...servidor);
    expect(await notas.buscarNotas('1.2.0', locale)).toEqual(esperado);
    expect(pedidas()).toEqual(paginasPedidas);
  });

  it('gives none when the shell refuses or the reply is malformed', async () => {
    respostas['plugin:updater|release_notes'] = () => {
      throw new Error('atualizações indisponíveis');
    };
    expect(await notas.buscarNotas('1.2.0', 'en-US')).toBeNull();
    paginas('texto', { items: 'nada', has_more: false });
    expect(await notas.buscarNotas('1.2.0', 'en-US')).toBeNull();
  });
});

describe('release notes carried in the page', () => {
  it.each([
    ['pt-BR', 'Primeira versão do Velkora Copy.'],
    ['en-US', 'First release of Velkora Copy.'],
    ['es-ES', 'Primera versión de Velkora Copy.'],
    ['fr-FR', 'First release of Velkora Copy.'],
  ])('1.0.0 in %s', (locale, primeira) => {
    const linhas = notas.notasEmbutidas('1.0.0', locale);
    expect(linhas).toHaveLength(5);
    expect(linhas?.[0]).toBe(primeira);
  });

  it('carries no other version', () => {
    expect(notas.notasEmbutidas('1.2.0', 'en-US')).toBeNull();
    expect(notas.notasEmbutidas('constructor', 'en-US')).toBeNull();
  });
});
