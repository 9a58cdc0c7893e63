import { describe, expect, it } from 'vitest';
import type { EventoProgresso, Relatorio } from '../ponte/tipos';
import { relatorio as relatorioFalso } from './apoio/relatorioFalso';
import {
  encurtarCaminho,
  nomeManterAmbos,
  pastaDoArquivo,
  ultimasDuasPartes,
} from '../telas/copia/caminhos';
import {
  abaInicial,
  alturasDoGrafico,
  maisNovo,
  palavraEstado,
  segundosRestantes,
  totaisDaCopia,
} from '../telas/copia/figuras';

const progresso = (parcial: Partial<EventoProgresso> = {}): EventoProgresso => ({
  id: 1,
  arquivosEncontrados: 0,
  bytesEncontrados: 0,
  enumeracaoConcluida: true,
  arquivosCopiados: 0,
  bytesCopiados: 0,
  arquivosPulados: 0,
  bytesSemCopia: 0,
  conflitos: 0,
  erros: 0,
  velocidade: 0,
  decorridoMs: 0,
  pausado: false,
  arquivoAtual: null,
  desconectada: null,
  ...parcial,
});

describe('state word of the progress screen', () => {
  it.each([
    ['no progress yet', null, 'copiar', 'Começando…'],
    [
      'a lost drive wins over pause',
      progresso({ desconectada: '/media/u/X', pausado: true }),
      'copiar',
      'Aguardando {unidade}',
    ],
    [
      'paused while counting',
      progresso({ pausado: true, enumeracaoConcluida: false }),
      'copiar',
      'Pausado',
    ],
    [
      'counting with nothing copied',
      progresso({ enumeracaoConcluida: false }),
      'mover',
      'Contando arquivos…',
    ],
    [
      'counting but already copying',
      progresso({ enumeracaoConcluida: false, bytesCopiados: 1 }),
      'mover',
      'Movendo arquivos',
    ],
    ['a move', progresso(), 'mover', 'Movendo arquivos'],
    ['a synchronisation copies', progresso(), 'sincronizar', 'Copiando arquivos'],
  ] as const)('%s', (_caso, evento, modo, esperado) => {
    expect(palavraEstado(evento, modo).texto).toBe(esperado);
  });

  it('names the lost drive', () => {
    expect(palavraEstado(progresso({ desconectada: '/media/u/X' }), 'copiar').valores).toEqual({
      unidade: '/media/u/X',
    });
  });
});

describe('speed chart', () => {
  it('fills the right end with the samples, empty bars on the left', () => {
    const alturas = alturasDoGrafico(Array.from({ length: 12 }, () => 10));
    expect(alturas).toHaveLength(30);
    expect(alturas.slice(0, 18)).toEqual(Array(18).fill(0));
    expect(alturas.slice(18)).toEqual(Array(12).fill(100));
  });

  it.each([
    ['half the peak', [100, 50], [100, 50]],
    ['1 % of the peak draws the 2 % floor', [100, 1], [100, 2]],
    ['a zero sample beside a peak', [100, 0], [100, 2]],
    ['no peak draws nothing', [0, 0], [0, 0]],
  ])('%s', (_caso, historico, fim) => {
    expect(alturasDoGrafico(historico).slice(-2)).toEqual(fim);
  });

  it('shows only the last 30 samples of a longer history', () => {
    const historico = Array.from({ length: 40 }, (_, i) => i + 1);
    const alturas = alturasDoGrafico(historico);
    expect(alturas[29]).toBe(100);
    expect(alturas[0]).toBeCloseTo((100 * 11) / 40);
  });
});

describe('remaining time and totals', () => {
  it('takes the found total when the copy found more than was counted', () => {
    const evento = progresso({ bytesEncontrados: 400, bytesCopiados: 100, velocidade: 100 });
    const totais = totaisDaCopia(evento, {
      nome: 'x',
      totalBytes: 100,
      totalArquivos: 5,
      modo: 'copiar',
      destino: '/d',
    });
    expect(totais).toEqual({ bytes: 400, arquivos: 5 });
    expect(segundosRestantes(evento, totais.bytes)).toBe(3);
  });

  it('counts the sizes of skipped and failed files as done', () => {
    const evento = progresso({ bytesCopiados: 100, bytesSemCopia: 200, velocidade: 100 });
    expect(segundosRestantes(evento, 400)).toBe(1);
  });

  it.each([0, null])('has no estimate at speed %s', (velocidade) => {
    expect(segundosRestantes(progresso({ velocidade }), 100)).toBeNaN();
  });
});

describe('paths in the copy views', () => {
  it.each([
    ['C:\\Dados\\Backups\\2024', 'C:\\2024'],
    ['D:\\Backup', 'D:\\Backup'],
    ['/media/u/Backups/2024', '/2024'],
    ['/dados', '/dados'],
    ['/media/u/Backups/', '/Backups'],
  ])('encurtarCaminho(%s) = %s', (caminho, esperado) => {
    expect(encurtarCaminho(caminho)).toBe(esperado);
  });

  it.each([
    ['foto.jpg', 'foto (2).jpg'],
    ['arquivo', 'arquivo (2)'],
    ['.config', '.config (2)'],
    ['a.tar.gz', 'a.tar (2).gz'],
  ])('"Manter ambos" previews %s as %s', (nome, esperado) => {
    expect(nomeManterAmbos(nome)).toBe(esperado);
  });

  it.each([
    ['/home/u/fotos/2024/a.jpg', '2024/a.jpg', '/home/u/fotos/2024/'],
    ['C:\\fotos\\a.jpg', 'fotos\\a.jpg', 'C:\\fotos\\'],
    ['a.jpg', 'a.jpg', ''],
  ])('%s: last two parts %s, folder %s', (caminho, partes, pasta) => {
    expect(ultimasDuasPartes(caminho)).toBe(partes);
    expect(pastaDoArquivo(caminho)).toBe(pasta);
  });
});

describe('conflict badge', () => {
  const conflito = (escritaOrigem: number, escritaDestino: number) => ({
    origem: '/o/a',
    destino: '/d/a',
    tamanhoOrigem: 1,
    tamanhoDestino: 1,
    escritaOrigem,
    escritaDestino,
  });
  it.each([
    [2, 1, 'origem'],
    [1, 2, 'destino'],
    [5, 5, null],
  ])('written %s and %s: %s is newer', (o, d, esperado) => {
    expect(maisNovo(conflito(o, d))).toBe(esperado);
  });
});

describe('first tab of a report', () => {
  const relatorio = (totais: Partial<Relatorio>): Relatorio =>
    relatorioFalso(1, { duracaoMs: 0, arquivosCopiados: 0, bytesCopiados: 0, ...totais });
  it.each([
    [{ totalErros: 1, totalConflitos: 1, totalPulados: 1 }, 'erros'],
    [{ totalConflitos: 2, totalPulados: 1 }, 'conflitos'],
    [{ totalPulados: 3 }, 'pulados'],
    [{ totalSubstituidos: 3 }, 'substituidos'],
    [{}, 'substituidos'],
  ] as const)('%o opens on %s', (totais, aba) => {
    expect(abaInicial(relatorio(totais))).toBe(aba);
  });
});
