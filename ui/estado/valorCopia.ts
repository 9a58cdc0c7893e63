import type { Diario, Projeto } from '../ponte/tipos';
import type { AcaoConflito, EstadoDaCopia } from './nucleoCopia';
import type { Rascunho } from './rascunho';
import type { EstadoRascunho } from './rascunhoCopia';
import type { AoConcluir } from './tipos';

// The request being prepared and the page copy, as the screens see them together.
export type EstadoCopia = EstadoRascunho & EstadoDaCopia;

// What `useCopia` gives: the page copy's state and its operations.
export interface ValorCopia extends EstadoCopia {
  adicionarOrigens: (caminhos: readonly string[]) => Promise<void>;
  removerOrigem: (caminho: string) => void;
  definirDestino: (destino: string) => void;
  ajustar: (parcial: Partial<Rascunho>) => void;
  totalBytes: number;
  totalArquivos: number;
  totalPastas: number;
  setEscolhendoDestino: (escolhendo: boolean) => void;
  setAoConcluir: (acao: AoConcluir) => void;
  // a start is pending, or the page copy has no report yet
  emAndamento: boolean;
  iniciar: () => Promise<void>;
  adicionarNaFila: () => Promise<void>;
  pausar: () => void;
  retomar: () => void;
  cancelar: () => void;
  resolver: (destinos: readonly string[], acao: AcaoConflito) => Promise<void>;
  tentarNovamente: (origem: string, destino: string) => Promise<void>;
  encerrar: () => void;
  alternarMini: (ligar: boolean) => Promise<void>;
  executarProjeto: (projeto: Projeto) => Promise<string | null>;
  editarProjeto: (projeto: Projeto | null) => void;
  projetoDoRascunho: () => Projeto;
  retomarInterrompida: (item: Diario) => Promise<void>;
}
