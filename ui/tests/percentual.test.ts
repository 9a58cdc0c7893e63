import { describe, expect, it } from 'vitest';
import { calcularPercentual } from '../estado/percentual';
import type { CopiaAtiva } from '../estado/tipos';
import { progresso } from './apoio/copiaFalsa';

const ativa = (totalBytes: number, totalArquivos: number): CopiaAtiva => ({
  nome: 'x',
  totalBytes,
  totalArquivos,
  modo: 'copiar',
  destino: '/d',
});

describe('percentage of the page copy', () => {
  it.each([
    ['no progress yet', null, ativa(100, 1), 0],
    ['ten files all skipped, no bytes', progresso(1, { arquivosPulados: 10 }), ativa(0, 10), 100],
    [
      'more found than counted',
      progresso(1, { bytesEncontrados: 400, bytesCopiados: 100 }),
      ativa(100, 0),
      25,
    ],
    [
      'small files done beside a large one still copying',
      progresso(1, { bytesCopiados: 10, arquivosCopiados: 1, erros: 1, conflitos: 1 }),
      ativa(100, 4),
      10,
    ],
    [
      'many small files skipped',
      progresso(1, { arquivosPulados: 90, bytesSemCopia: 900 }),
      ativa(1000, 100),
      90,
    ],
    [
      'one large file copying beside failures and pending conflicts',
      progresso(1, {
        bytesCopiados: 3_000_000,
        arquivosCopiados: 1,
        erros: 1,
        bytesSemCopia: 1_000_000,
        conflitos: 3,
        arquivosEncontrados: 6,
        bytesEncontrados: 155_000_000,
      }),
      ativa(155_000_000, 6),
      (100 * 4) / 155,
    ],
    [
      'pending conflicts of empty files are not done',
      progresso(1, { arquivosCopiados: 1, conflitos: 3 }),
      ativa(0, 4),
      25,
    ],
    ['no totals at all (a resumed copy)', progresso(1, { bytesCopiados: 5 }), null, 0],
    ['never above 100', progresso(1, { bytesCopiados: 500 }), ativa(100, 0), 100],
    [
      'figures that are not numbers count as 0',
      progresso(1, {
        bytesCopiados: null as never,
        arquivosCopiados: 'muitos' as never,
        arquivosPulados: Number.NaN,
        erros: undefined as never,
        conflitos: Number.POSITIVE_INFINITY,
        bytesEncontrados: '1e9' as never,
        arquivosEncontrados: 4,
      }),
      ativa(Number.NaN, Number.NaN),
      0,
    ],
  ])('%s', (_nome, evento, copia, esperado) => {
    expect(calcularPercentual(evento, copia)).toBe(esperado);
  });
});
