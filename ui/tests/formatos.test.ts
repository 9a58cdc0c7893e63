import { beforeAll, describe, expect, it, vi } from 'vitest';

type Formatos = typeof import('../base/formatos');
type Caminhos = typeof import('../base/caminhos');

async function emIdioma(idioma: string): Promise<Formatos> {
  localStorage.setItem('velkora.idioma', idioma);
  vi.resetModules();
  return import('../base/formatos');
}

let f: Formatos;
let c: Caminhos;
beforeAll(async () => {
  f = await emIdioma('pt');
  c = await import('../base/caminhos');
});

const KiB = 1024;
const MiB = KiB * 1024;
const GiB = MiB * 1024;
const TiB = GiB * 1024;

describe('numbers', () => {
  it('use the locale', async () => {
    expect(f.formatarNumero(1234.5, 2)).toBe('1.234,50');
    expect(f.formatarNumero(2, 0)).toBe('2');
    expect(f.formatarInteiro(1234567.6)).toBe('1.234.568');
    const en = await emIdioma('en');
    expect(en.formatarNumero(1234.5, 2)).toBe('1,234.50');
    expect(en.formatarTamanho(1.5 * GiB)).toBe('1.50 GB');
  });
});

describe('sizes', () => {
  const casos: [number, string][] = [
    [0, '0 B'],
    [1023, '1.023 B'],
    [KiB, '1 KB'],
    [1536, '2 KB'],
    [MiB - 1, '1.024 KB'],
    [MiB, '1,0 MB'],
    [99.94 * MiB, '99,9 MB'],
    [100 * MiB, '100 MB'],
    [GiB, '1,00 GB'],
    [9.999 * GiB, '10,00 GB'],
    [10 * GiB, '10,0 GB'],
    [100 * GiB, '100 GB'],
    [TiB, '1,00 TB'],
    [10 * TiB, '10,0 TB'],
    [1500 * TiB, '1.500,0 TB'],
  ];
  it.each(casos)('%d bytes: %s', (bytes, texto) => {
    expect(f.formatarTamanho(bytes)).toBe(texto);
  });

  it('come as a number and a unit', () => {
    expect(f.partesTamanho(2.5 * MiB)).toEqual(['2,5', 'MB']);
  });
});

describe('speeds', () => {
  const casos: [number, [string, string]][] = [
    [0, ['0', 'MB/s']],
    [0.49 * MiB, ['0', 'MB/s']],
    [0.5 * MiB, ['1', 'MB/s']],
    [250 * MiB, ['250', 'MB/s']],
    [GiB - 1, ['1.024', 'MB/s']],
    [GiB, ['1,0', 'GB/s']],
    [2.26 * GiB, ['2,3', 'GB/s']],
    [Number.NaN, ['0', 'MB/s']],
  ];
  it.each(casos)('%d bytes/s', (velocidade, partes) => {
    expect(f.partesVelocidade(velocidade)).toEqual(partes);
  });
});

describe('times', () => {
  const relogio: [number, string][] = [
    [0, '00:00'],
    [5.4, '00:05'],
    [59.5, '01:00'],
    [3599.4, '59:59'],
    [3599.6, '1:00:00'],
    [36000 * 10 + 61, '100:01:01'],
    [-1, '--:--'],
    [Number.POSITIVE_INFINITY, '--:--'],
    [Number.NaN, '--:--'],
  ];
  it.each(relogio)('clock of %d s: %s', (segundos, texto) => {
    expect(f.formatarRelogio(segundos)).toBe(texto);
  });

  const duracao: [number, string][] = [
    [0, '0 s'],
    [-5000, '0 s'],
    [59_499, '59 s'],
    [59_500, '1 min 00 s'],
    [605_000, '10 min 05 s'],
    [3_599_499, '59 min 59 s'],
    [3_600_000, '1 h 00 min'],
    [7_260_000, '2 h 01 min'],
    [Number.NaN, '0 s'],
  ];
  it.each(duracao)('duration of %d ms: %s', (ms, texto) => {
    expect(f.formatarDuracao(ms)).toBe(texto);
  });

  const estimativa: [number, string][] = [
    [0, '—'],
    [-3, '—'],
    [Number.NaN, '—'],
    [Number.POSITIVE_INFINITY, '—'],
    [0.2, '~ 1 s'],
    [42.6, '~ 43 s'],
    [60, '~ 1 min'],
    [3599, '~ 60 min'],
    [3600, '~ 1,0 h'],
    [5400, '~ 1,5 h'],
  ];
  it.each(estimativa)('estimate of %d s: %s', (segundos, texto) => {
    expect(f.formatarEstimativa(segundos)).toBe(texto);
  });

  it('dates with two-digit hours and minutes', () => {
    const quando = new Date(2026, 2, 7, 9, 5).getTime();
    expect(f.formatarDataHora(quando)).toBe('07/03/2026 09:05');
  });
});

describe('file kinds and copy names', () => {
  const tipos: [string, boolean, string][] = [
    ['Fotos', true, 'Pasta'],
    ['IMG_0001.CR3', false, 'Canon RAW'],
    ['foto.jpeg', false, 'Imagem JPEG'],
    ['backup.tar.gz', false, 'Arquivo GZ'],
    ['LEIAME', false, 'Arquivo'],
    ['instalar.exe', false, 'Aplicativo'],
  ];
  it.each(tipos)('%s', (nome, ehPasta, tipo) => {
    expect(f.tipoDoArquivo(nome, ehPasta)).toBe(tipo);
  });

  it('translates kinds', async () => {
    const en = await emIdioma('en');
    expect(en.tipoDoArquivo('a.md', false)).toBe('MD file');
    expect(en.tipoDoArquivo('a.pdf', false)).toBe('PDF document');
  });

  it('names a copy after its first origin', () => {
    expect(f.nomeDaCopia([{ nome: 'Fotos' }])).toBe('Fotos');
    expect(f.nomeDaCopia([{ nome: 'Fotos' }, { nome: 'b' }, { nome: 'c' }])).toBe('Fotos e mais 2');
  });
});

describe('paths', () => {
  const pais: [string, string][] = [
    ['/', '/'],
    ['/home', '/'],
    ['/home/', '/'],
    ['/home/ana', '/home'],
    ['/home/ana/Fotos/', '/home/ana'],
    ['/media/ana/USB\\disco/a', '/media/ana/USB\\disco'],
    ['//srv//dados', '//srv'],
    ['Fotos', ''],
    ['C:\\', 'C:\\'],
    ['C:\\Fotos', 'C:\\'],
    ['C:\\Fotos\\', 'C:\\'],
    ['C:\\Fotos\\2024', 'C:\\Fotos'],
    ['D:\\a\\b\\c.txt', 'D:\\a\\b'],
    ['\\\\SERVIDOR\\Pasta\\x', '\\\\SERVIDOR\\Pasta'],
  ];
  it.each(pais)('parent of %s is %s', (caminho, pai) => {
    expect(c.pastaPai(caminho)).toBe(pai);
  });

  const divisoes: [string, [string, string]][] = [
    ['/', ['', '/']],
    ['/home', ['/', 'home']],
    ['/home/ana/Fotos/', ['/home/ana/', 'Fotos']],
    ['/mnt/a\\b', ['/mnt/', 'a\\b']],
    ['relatorio.csv', ['', 'relatorio.csv']],
    ['C:\\', ['', 'C:']],
    ['C:\\Fotos', ['C:\\', 'Fotos']],
    ['C:\\Fotos\\2024\\', ['C:\\Fotos\\', '2024']],
  ];
  it.each(divisoes)('split of %s', (caminho, partes) => {
    expect(c.dividirCaminho(caminho)).toEqual(partes);
  });
});
