import { traduzir } from '../../base/idioma';
import type { Algoritmo, Modo, SeJaExistir } from '../../ponte/tipos';

export const nomesAlgoritmo: Readonly<Record<Algoritmo, string>> = {
  xxh3: 'xxHash3',
  blake3: 'BLAKE3',
  sha256: 'SHA-256',
};

// In the order of the "Se já existir" list.
export const politicas = (): { valor: SeJaExistir; rotulo: string; descricao: string }[] => [
  {
    valor: 'perguntar',
    rotulo: traduzir('Perguntar'),
    descricao: traduzir('A cópia continua; você decide no fim'),
  },
  {
    valor: 'substituir',
    rotulo: traduzir('Substituir'),
    descricao: traduzir('Sobrescreve o arquivo do destino'),
  },
  {
    valor: 'pular',
    rotulo: traduzir('Pular'),
    descricao: traduzir('Mantém o que já está no destino'),
  },
  {
    valor: 'substituirSeMaisNovo',
    rotulo: traduzir('Substituir se mais novo'),
    descricao: traduzir('Compara a data de modificação'),
  },
  {
    valor: 'manterAmbos',
    rotulo: traduzir('Manter ambos'),
    descricao: traduzir('Copia com o nome “arquivo (2)”'),
  },
];

export const modos = (): { valor: Modo; rotulo: string }[] => [
  { valor: 'copiar', rotulo: traduzir('Copiar') },
  { valor: 'mover', rotulo: traduzir('Mover') },
  { valor: 'sincronizar', rotulo: traduzir('Sincronizar') },
];

export function rotuloIniciar(modo: Modo): string {
  if (modo === 'mover') return traduzir('Mover agora');
  if (modo === 'sincronizar') return traduzir('Sincronizar agora');
  return traduzir('Copiar agora');
}
