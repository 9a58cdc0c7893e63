// The drop-downs' choices with the values they store; null is "Automático" or "Sem limite".

import type { OpcaoSelecao } from '../../kit';
import { traduzir } from '../../base/idioma';
import type { Idioma } from '../../base/idioma';
import type { Tema } from '../../base/tema';
import type { Algoritmo } from '../../ponte/tipos';

const MiB = 1048576;

export const opcoesBloco = (): OpcaoSelecao<number | null>[] => [
  { valor: null, rotulo: traduzir('Automático') },
  ...[1, 4, 8, 16].map((n) => ({ valor: n * MiB, rotulo: `${n} MB` })),
];

export const opcoesParalelos = (): OpcaoSelecao<number | null>[] => [
  { valor: null, rotulo: traduzir('Automático') },
  ...[1, 2, 4, 8, 16, 32, 64].map((n) => ({ valor: n, rotulo: String(n) })),
];

export const opcoesLimite = (): OpcaoSelecao<number | null>[] => [
  { valor: null, rotulo: traduzir('Sem limite') },
  ...[10, 50, 100, 250, 500].map((n) => ({ valor: n * MiB, rotulo: `${n} MB/s` })),
];

export const opcoesAlgoritmo = (): OpcaoSelecao<Algoritmo>[] => [
  { valor: 'xxh3', rotulo: traduzir('xxHash3 (rápido)') },
  { valor: 'blake3', rotulo: traduzir('BLAKE3 (rápido e seguro)') },
  { valor: 'sha256', rotulo: traduzir('SHA-256 (auditoria)') },
];

// Stored as `repetirDivergencia`: true copies again, false marks an error.
export const opcoesDivergencia = (): OpcaoSelecao<boolean>[] => [
  { valor: true, rotulo: traduzir('Copiar de novo (até 3x)') },
  { valor: false, rotulo: traduzir('Marcar como erro') },
];

// FAT32 takes files up to one byte under 4 GiB.
export const opcoesTamanhoMaximo = (): OpcaoSelecao<number | null>[] => [
  { valor: null, rotulo: traduzir('Sem limite') },
  { valor: 1073741824, rotulo: '1 GB' },
  { valor: 4294967295, rotulo: '4 GB (FAT32)' },
  { valor: 10737418240, rotulo: '10 GB' },
];

export const opcoesTema = (): OpcaoSelecao<Tema>[] => [
  { valor: 'escuro', rotulo: traduzir('Escuro') },
  { valor: 'claro', rotulo: traduzir('Claro') },
  { valor: 'sistema', rotulo: traduzir('Sistema') },
];

// Each language in its own name, never translated.
export const opcoesIdioma: readonly OpcaoSelecao<Idioma>[] = [
  { valor: 'pt', rotulo: 'Português (Brasil)' },
  { valor: 'en', rotulo: 'English' },
  { valor: 'es', rotulo: 'Español' },
];
