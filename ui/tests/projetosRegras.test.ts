import { afterAll, describe, expect, it, vi } from 'vitest';

const fusoAntes = vi.hoisted(() => {
  localStorage.setItem('velkora.idioma', 'pt');
  const antes = process.env.TZ;
  // Summer time ends on 2026-10-25 here: that Sunday lasts 25 hours.
  process.env.TZ = 'Europe/Lisbon';
  return antes;
});

import type { Projeto } from '../ponte/tipos';
import {
  dividirPadroes,
  filtrarProjetos,
  formatarDiaRelativo,
  nomeArquivoExportacao,
  textoExecucao,
  validarProjeto,
} from '../telas/projetos/textosProjetos';

afterAll(() => {
  if (fusoAntes === undefined) delete process.env.TZ;
  else process.env.TZ = fusoAntes;
});

const local = (ano: number, mes: number, dia: number, hora: number, minuto = 0) =>
  new Date(ano, mes - 1, dia, hora, minuto);

describe('the relative day', () => {
  const agora = local(2026, 3, 15, 0, 30);
  it.each([
    ['earlier today', local(2026, 3, 15, 0, 5), 'Hoje 00:05'],
    ['late yesterday', local(2026, 3, 14, 23, 59), 'Ontem 23:59'],
    ['two days ago', local(2026, 3, 13, 12), 'Há 2 dias'],
    ['29 days ago', local(2026, 2, 14, 12), 'Há 29 dias'],
    ['30 days ago', local(2026, 2, 13, 12), '13/02/2026'],
    ['a day ahead', local(2026, 3, 16, 9), '16/03/2026'],
  ])('%s', (_caso, quando, esperado) => {
    expect(formatarDiaRelativo(quando.getTime(), agora)).toBe(esperado);
  });

  it.each([
    // 23:30 on the long Sunday, then 00:10 the next day: one calendar day, 25 h 40 min.
    [
      'across the end of summer time',
      local(2026, 10, 25, 0, 30),
      local(2026, 10, 26, 0, 10),
      'Ontem 00:30',
    ],
    // Midnight to midnight across the short day of 23 hours.
    [
      'across the start of summer time',
      local(2026, 3, 28, 0, 0),
      local(2026, 3, 30, 0, 0),
      'Há 2 dias',
    ],
  ])('%s', (_caso, quando, agoraNoCaso, esperado) => {
    expect(formatarDiaRelativo(quando.getTime(), agoraNoCaso)).toBe(esperado);
  });
});

function projeto(extra: Partial<Projeto> = {}): Projeto {
  return {
    id: 'p1',
    nome: 'Fotos',
    origens: ['/home/ana/Fotos'],
    destino: '/media/Backup',
    modo: 'copiar',
    seJaExistir: 'perguntar',
    verificar: false,
    manterDatas: true,
    ignorarOcultos: false,
    ignorarPadroes: [],
    ultimaExecucao: null,
    criadoMs: 0,
    ...extra,
  };
}

describe('search', () => {
  const projetos = [
    projeto({ id: 'a', nome: 'Fotos da Viagem' }),
    projeto({ id: 'b', nome: 'Música', origens: ['/srv/Áudio/Discos'], destino: '/mnt/x' }),
    projeto({ id: 'c', nome: 'Notas', origens: [], destino: '/mnt/NAS/Notas' }),
  ];
  it.each([
    ['blanks only', '   ', ['a', 'b', 'c']],
    ['the name, any case, trimmed', '  VIAGEM ', ['a']],
    ['an origin only', 'áudio/disc', ['b']],
    ['the destination', '/mnt/nas', ['c']],
    ['nothing', 'zzz', []],
  ])('%s', (_caso, busca, esperado) => {
    expect(filtrarProjetos(projetos, busca).map((p) => p.id)).toEqual(esperado);
  });
});

describe('editor rules', () => {
  it('splits patterns at commas, semicolons and line breaks', () => {
    expect(dividirPadroes(' *.tmp ,node_modules;; **/cache/*\r\n\n  Thumbs.db\n, ')).toEqual([
      '*.tmp',
      'node_modules',
      '**/cache/*',
      'Thumbs.db',
    ]);
    expect(dividirPadroes('')).toEqual([]);
  });

  it.each([
    [
      'everything missing: the name first',
      projeto({ nome: '  ', origens: [], destino: '' }),
      'Dê um nome ao projeto.',
    ],
    [
      'no origin and no destination',
      projeto({ origens: [], destino: '' }),
      'Adicione pelo menos uma origem.',
    ],
    ['no destination', projeto({ destino: '' }), 'Escolha o destino.'],
    ['complete', projeto(), null],
  ])('validation: %s', (_caso, p, esperado) => {
    expect(validarProjeto(p)).toBe(esperado);
  });

  it('gives the export a file name without another folder or control characters in it', () => {
    expect(nomeArquivoExportacao('Fotos/2026\tnovas\u0007')).toBe('Fotos-2026-novas-.velkora');
    expect(nomeArquivoExportacao('Cópia: ação')).toBe('Cópia: ação.velkora');
  });
});

describe('the last run', () => {
  const execucao = { quandoMs: 0, bytes: 0, arquivos: 0, duracaoMs: 0, erros: 0, cancelada: false };
  it.each([
    [
      'cancelled, whatever its counts',
      { cancelada: true, erros: 3, bytes: 9 },
      'copiar',
      'cancelado',
      false,
    ],
    [
      'errors, even in a synchronisation',
      { erros: 2, bytes: 9 },
      'sincronizar',
      '2 arquivos com erro',
      true,
    ],
    ['one error', { erros: 1 }, 'copiar', '1 arquivo com erro', true],
    [
      'new bytes of a synchronisation',
      { bytes: 2048, duracaoMs: 3000 },
      'sincronizar',
      '2 KB novos em 3 s',
      false,
    ],
    ['bytes of a copy', { bytes: 2048, duracaoMs: 65000 }, 'copiar', '2 KB em 1 min 05 s', false],
    ['nothing copied', {}, 'mover', 'nada novo para copiar', false],
  ])('%s', (_caso, extra, modo, texto, alerta) => {
    expect(textoExecucao({ ...execucao, ...extra }, modo)).toEqual({ texto, alerta });
  });
});
