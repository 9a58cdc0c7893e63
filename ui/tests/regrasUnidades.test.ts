import { afterEach, describe, expect, it, vi } from 'vitest';
import { descricaoUnidade, nomeUnidade } from '../estado/apresentacaoUnidade';
import type { UnidadeDto } from '../ponte/tipos';
import { lembrarFavorito, lerFavoritos } from '../telas/unidades/favoritos';
import { notaUnidade } from '../telas/unidades/notaUnidade';
import { caminhoNovaPasta, lerNomePasta } from '../telas/unidades/novaPasta';
import { preselecionar } from '../telas/unidades/preselecao';

// The texts compared are the Portuguese ones; the language is fixed when the page loads.
vi.hoisted(() => localStorage.setItem('velkora.idioma', 'pt'));

const GiB = 1024 ** 3;

const unidade = (raiz: string, mudanca: Partial<UnidadeDto> = {}): UnidadeDto => ({
  raiz,
  rotulo: '',
  sistemaArquivos: 'ext4',
  tipo: 'SSD',
  total: 100 * GiB,
  livre: 50 * GiB,
  removivel: false,
  rede: false,
  sistema: false,
  serie: raiz,
  ...mudanca,
});

afterEach(() => localStorage.clear());

const ERRO_CARACTERES = 'O nome não pode ter < > : " / \\ | ? *';
const ERRO_PONTOS = 'O nome não pode ser “.” nem “..”';

describe('new folder name', () => {
  it.each<[string, string, { nome: string } | { erro: string }]>([
    ['a plain name', 'Backup 2026', { nome: 'Backup 2026' }],
    ['spaces around are dropped', '  Fotos  ', { nome: 'Fotos' }],
    ['a name with a dot inside', '.config', { nome: '.config' }],
    ['three dots are a name', '...', { nome: '...' }],
    ['empty', '', { erro: ERRO_CARACTERES }],
    ['spaces only', '   ', { erro: ERRO_CARACTERES }],
    ['a slash would reach another folder', 'a/b', { erro: ERRO_CARACTERES }],
    ['a backslash', 'a\\b', { erro: ERRO_CARACTERES }],
    ['a colon', 'a:b', { erro: ERRO_CARACTERES }],
    ['an asterisk', 'a*', { erro: ERRO_CARACTERES }],
    ['the folder itself', '.', { erro: ERRO_PONTOS }],
    ['its parent', '..', { erro: ERRO_PONTOS }],
    ['its parent with spaces around', ' .. ', { erro: ERRO_PONTOS }],
  ])('%s', (_caso, digitado, esperado) => {
    expect(lerNomePasta(digitado)).toEqual(esperado);
  });

  it.each([
    ['/media/u/X', 'Fotos', '/media/u/X/Fotos'],
    ['/media/u/X/', 'Fotos', '/media/u/X/Fotos'],
    ['/', 'Fotos', '/Fotos'],
    ['/home/u//', 'a b', '/home/u/a b'],
  ])('%s joined with %s is %s', (pasta, nome, caminho) => {
    expect(caminhoNovaPasta(pasta, nome)).toBe(caminho);
  });
});

describe('favourite destinations', () => {
  it('keeps the newest first, moves a repeated one to the front and holds at most 8', () => {
    for (let i = 1; i <= 8; i++) lembrarFavorito(`/media/u/X/${i}`);
    expect(lerFavoritos()).toEqual([8, 7, 6, 5, 4, 3, 2, 1].map((i) => `/media/u/X/${i}`));
    lembrarFavorito('/media/u/X/3');
    expect(lerFavoritos().slice(0, 3)).toEqual(['/media/u/X/3', '/media/u/X/8', '/media/u/X/7']);
    expect(lerFavoritos()).toHaveLength(8);
    lembrarFavorito('/media/u/X/9');
    expect(lerFavoritos()).toHaveLength(8);
    expect(lerFavoritos()[0]).toBe('/media/u/X/9');
    expect(lerFavoritos()).not.toContain('/media/u/X/1');
  });

  it('tells paths apart by their exact text', () => {
    lembrarFavorito('/media/u/X/Fotos');
    lembrarFavorito('/media/u/X/fotos');
    expect(lerFavoritos()).toEqual(['/media/u/X/fotos', '/media/u/X/Fotos']);
  });

  it.each(['{', '"texto"', '{"a":1}', 'null'])('reads %s as no favourites', (guardado) => {
    localStorage.setItem('velkora.destinosFavoritos', guardado);
    expect(lerFavoritos()).toEqual([]);
  });

  it('skips entries that are not texts', () => {
    localStorage.setItem('velkora.destinosFavoritos', '["/a", 3, null, "/b"]');
    expect(lerFavoritos()).toEqual(['/a', '/b']);
  });
});

describe('destination preselection', () => {
  const raiz = unidade('/', { sistema: true });
  const x = unidade('/media/u/X', { livre: 1 * GiB });
  const y = unidade('/media/u/Y');
  const unidades = [raiz, x, y];
  // Enough for the test: a path is on the listed drive whose root starts it.
  const unidadeDe = (caminho: string) =>
    [...unidades]
      .sort((a, b) => b.raiz.length - a.raiz.length)
      .find((u) => caminho === u.raiz || caminho.startsWith(u.raiz + '/') || u.raiz === '/') ??
    null;
  const nenhuma = () => null;
  it.each<
    [
      string,
      readonly UnidadeDto[],
      string[],
      (c: string) => UnidadeDto | null,
      UnidadeDto | null,
      number,
      string | null,
    ]
  >([
    ['no drives, nothing', [], ['/media/u/X/a'], unidadeDe, null, 0, null],
    [
      'the first favourite on a connected drive',
      unidades,
      ['/media/u/X/a', '/b'],
      unidadeDe,
      null,
      0,
      '/media/u/X/a',
    ],
    [
      'a favourite on no drive is passed over',
      unidades,
      ['/sumida/a'],
      nenhuma,
      raiz,
      0,
      '/media/u/X',
    ],
    [
      'not the source drive, not the system drive, with room',
      unidades,
      [],
      unidadeDe,
      x,
      2 * GiB,
      '/media/u/Y',
    ],
    [
      'a drive without room is passed over',
      [raiz, x, y],
      [],
      unidadeDe,
      null,
      2 * GiB,
      '/media/u/Y',
    ],
    [
      'without a roomy one, the first that is not the source',
      [raiz, x],
      [],
      unidadeDe,
      x,
      80 * GiB,
      '/',
    ],
    ['the source drive alone gives nothing', [x], [], unidadeDe, x, 0, null],
  ])('%s', (_caso, lista, favoritos, de, origem, bytes, esperado) => {
    expect(preselecionar(lista, favoritos, de, origem, bytes)).toBe(esperado);
  });
});

describe('drive card note', () => {
  const usb = unidade('/media/u/P', { removivel: true, sistemaArquivos: 'exfat', livre: GiB });
  it.each<
    [string, UnidadeDto, string | undefined, boolean, boolean, number, [string, boolean] | null]
  >([
    [
      'the last test error first',
      usb,
      'acesso negado',
      true,
      true,
      2 * GiB,
      ['Teste: acesso negado', false],
    ],
    ['an error cleared by a new test', usb, '', false, false, 0, ['Removível · exfat', false]],
    [
      'too small in the chooser',
      usb,
      undefined,
      true,
      false,
      2 * GiB,
      ['Espaço insuficiente', true],
    ],
    [
      'too small outside the chooser says nothing of it',
      usb,
      undefined,
      false,
      false,
      2 * GiB,
      ['Removível · exfat', false],
    ],
    [
      'the source drive in the chooser',
      usb,
      undefined,
      true,
      true,
      0,
      ['É a unidade de origem', true],
    ],
    [
      'the system drive',
      unidade('/', { sistema: true }),
      undefined,
      false,
      false,
      0,
      ['Unidade do sistema', false],
    ],
    ['file system alone', unidade('/d'), undefined, false, false, 0, ['ext4', false]],
    ['nothing to say', unidade('/d', { sistemaArquivos: '' }), undefined, false, false, 0, null],
  ])('%s', (_caso, u, erro, escolhendo, ehOrigem, bytes, esperado) => {
    const nota = notaUnidade(u, erro, escolhendo, ehOrigem, bytes);
    expect(nota && [nota.texto, nota.alerta]).toEqual(esperado);
  });
});

describe('drive name and kind line', () => {
  it.each<[string, Partial<UnidadeDto>, string, string]>([
    ['a labelled disk', { rotulo: 'Dados' }, 'Dados', 'SSD · ext4'],
    [
      'a network share, whatever its kind',
      { rede: true, tipo: 'HDD', sistemaArquivos: 'nfs' },
      'Unidade de rede',
      'Rede · nfs',
    ],
    [
      'an unknown removable one',
      { tipo: 'Desconhecido', removivel: true },
      'Removível',
      'Removível · ext4',
    ],
    [
      'an unknown fixed one, no file system',
      { tipo: 'Desconhecido', sistemaArquivos: '' },
      'Disco local',
      'Disco',
    ],
    [
      'a removable USB drive',
      { tipo: 'USB', removivel: true, sistemaArquivos: 'exfat' },
      'Removível',
      'USB · exfat',
    ],
  ])('%s', (_caso, mudanca, nome, descricao) => {
    const u = unidade('/media/u/D', mudanca);
    expect([nomeUnidade(u), descricaoUnidade(u)]).toEqual([nome, descricao]);
  });
});
