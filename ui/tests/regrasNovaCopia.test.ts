import { describe, expect, it, vi } from 'vitest';
import type { ResumoOrigem, UnidadeDto } from '../ponte/tipos';
import { segundosEstimados, vazaoEstimada, vazaoSobLimite } from '../telas/novaCopia/estimativa';
import { impedimentoInicio, type PedidoInicio } from '../telas/novaCopia/inicio';
import { resumoOrigens } from '../telas/novaCopia/resumoOrigens';

// The texts compared are the Portuguese ones; the language is fixed when the page loads.
vi.hoisted(() => localStorage.setItem('velkora.idioma', 'pt'));

const GiB = 1024 ** 3;
const MiB = 1024 ** 2;

const unidade = (raiz: string, serie: string, livre: number): UnidadeDto => ({
  raiz,
  rotulo: '',
  sistemaArquivos: 'ext4',
  tipo: 'SSD',
  total: 100 * GiB,
  livre,
  removivel: false,
  rede: false,
  sistema: raiz === '/',
  serie,
});

const pequena = unidade('/media/u/X', 'AAAA0001', 1 * GiB);

describe('start checks, in order', () => {
  const base: PedidoInicio = {
    destino: '/media/u/X/copia',
    desconectada: null,
    modo: 'copiar',
    totalBytes: 2 * GiB,
    unidadeDestino: pequena,
    mesmaUnidade: false,
    moverConfirmado: false,
  };
  it.each<[string, Partial<PedidoInicio>, string | null]>([
    ['no destination, before anything else', { destino: null, modo: 'mover' }, 'semDestino'],
    ['an empty destination counts as none', { destino: '' }, 'semDestino'],
    [
      'a drive not connected, before its space',
      { desconectada: '/media/u/Y', unidadeDestino: null, totalBytes: 0 },
      'desconectada',
    ],
    [
      'a drive not connected, before a move is confirmed',
      { desconectada: '/mnt/x', modo: 'mover' },
      'desconectada',
    ],
    ['more than the drive has free', {}, 'espaco'],
    ['exactly what the drive has free', { totalBytes: 1 * GiB }, null],
    ['an unlisted drive gets no space check', { unidadeDestino: null }, null],
    ['a move is checked for space before it is confirmed', { modo: 'mover' }, 'espaco'],
    ['a move within one drive needs no room', { modo: 'mover', mesmaUnidade: true }, 'mover'],
    ['a copy within one drive still needs room', { mesmaUnidade: true }, 'espaco'],
    [
      'a confirmed move within one drive starts',
      { modo: 'mover', mesmaUnidade: true, moverConfirmado: true },
      null,
    ],
    ['a move with room asks first', { modo: 'mover', totalBytes: 10 }, 'mover'],
    ['synchronising asks nothing', { modo: 'sincronizar', totalBytes: 10 }, null],
  ])('%s', (_caso, mudanca, esperado) => {
    expect(impedimentoInicio({ ...base, ...mudanca })).toBe(esperado);
  });
});

describe('throughput and estimate', () => {
  const a = unidade('/', 'AAAA0000', 50 * GiB);
  const b = unidade('/media/u/X', 'BBBB0000', 50 * GiB);
  const medidas = {
    AAAA0000: { leitura: 400, gravacao: 100, quandoMs: 1 },
    BBBB0000: { leitura: 300, gravacao: 200, quandoMs: 1 },
  };
  it.each<
    [
      string,
      UnidadeDto | null,
      UnidadeDto | null,
      Record<string, typeof medidas.AAAA0000>,
      number | null,
    ]
  >([
    ['across drives, the slower side', a, b, medidas, 200],
    ['across drives, reading may be the slower side', b, a, medidas, 100],
    ['within one drive, reading and writing in turn', a, a, medidas, 80],
    ['an unknown source drive', null, b, medidas, null],
    ['an unknown destination drive', a, null, medidas, null],
    ['a drive never measured', a, b, { AAAA0000: medidas.AAAA0000 }, null],
  ])('%s', (_caso, origem, destino, velocidades, esperado) => {
    expect(vazaoEstimada(velocidades, origem, destino)).toBe(esperado);
  });

  it.each<[string, number | null, number | null, number | null]>([
    ['a limit below the drives sets the pace', 1000 * MiB, 10 * MiB, 10 * MiB],
    ['drives slower than the limit set it', 5 * MiB, 10 * MiB, 5 * MiB],
    ['no limit', 1000 * MiB, null, 1000 * MiB],
    ['unmeasured drives give no estimate under a limit', null, 10 * MiB, null],
  ])('%s', (_caso, vazao, limite, esperado) => {
    expect(vazaoSobLimite(vazao, limite)).toBe(esperado);
  });

  it('estimates 150 MB under a 10 MiB/s limit at about 15 s', () => {
    const segundos = segundosEstimados(vazaoSobLimite(2000 * MiB, 10 * MiB), 150 * MiB, false);
    expect(segundos).toBe(15);
  });

  it.each<[string, number | null, number, boolean, number | null]>([
    ['bytes over throughput', 200, 1000, false, 5],
    ['no throughput', null, 1000, false, null],
    ['a zero throughput', 0, 1000, false, null],
    ['nothing to copy', 200, 0, false, null],
    ['a move within one drive is a rename', 200, 1000, true, null],
  ])('%s', (_caso, vazao, bytes, renomeia, esperado) => {
    expect(segundosEstimados(vazao, bytes, renomeia)).toBe(esperado);
  });
});

describe('source summary', () => {
  const origem = (caminho: string): ResumoOrigem => ({
    caminho,
    nome: caminho.slice(caminho.lastIndexOf('/') + 1),
    ehPasta: false,
    existe: true,
    arquivos: 1,
    pastas: 0,
    bytes: 1,
  });
  it.each<[string, string[], string]>([
    ['nothing', [], ''],
    ['one source is its path', ['/home/u/Fotos'], '/home/u/Fotos'],
    ['siblings give their folder', ['/home/u/Fotos/a.jpg', '/home/u/Fotos/b.jpg'], '/home/u/Fotos'],
    ['siblings at the top give the root', ['/a', '/b'], '/'],
    [
      'folders differing in case are two folders',
      ['/home/u/Fotos/a.jpg', '/home/u/fotos/b.jpg'],
      '2 itens selecionados',
    ],
    [
      'two folders give the count',
      ['/home/u/a/1', '/home/u/b/2', '/home/u/b/3'],
      '3 itens selecionados',
    ],
  ])('%s', (_caso, caminhos, esperado) => {
    expect(resumoOrigens(caminhos.map(origem))).toBe(esperado);
  });
});
