import type { Modo } from '../ponte/tipos';

// The summary of the page copy, from the totals counted before its start.
export interface CopiaAtiva {
  nome: string;
  totalBytes: number;
  totalArquivos: number;
  modo: Modo;
  destino: string;
}

export type AoConcluir = 'nada' | 'abrirPasta' | 'suspender' | 'desligar';
