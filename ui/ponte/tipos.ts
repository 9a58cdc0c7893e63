// Records exchanged with the backend, as its commands reply and its events carry them.

// The names of the backend's choices, one list each; the page's types and its checks of what a
// file read from disk holds come from them.
export const MODOS = ['copiar', 'mover', 'sincronizar'] as const;
export type Modo = (typeof MODOS)[number];
export const POLITICAS = [
  'perguntar',
  'substituir',
  'substituirSeMaisNovo',
  'pular',
  'manterAmbos',
] as const;
export type SeJaExistir = (typeof POLITICAS)[number];
export const ALGORITMOS = ['xxh3', 'blake3', 'sha256'] as const;
export type Algoritmo = (typeof ALGORITMOS)[number];

// Whether a text read from outside is one of a list's names.
export const umDe = <T extends string>(lista: readonly T[], texto: string): texto is T =>
  (lista as readonly string[]).includes(texto);

export interface PedidoCopia {
  retomarDesde?: number | null;
  nome?: string | null;
  bytesTotal?: number | null;
  arquivosTotal?: number | null;
  origens: string[];
  destino: string;
  modo: Modo;
  seJaExistir: SeJaExistir;
  verificar: boolean;
  manterDatas: boolean;
  ignorarOcultos: boolean;
  discreto?: boolean;
  ignorarPadroes?: string[];
  algoritmo?: Algoritmo | null;
  relerDoDisco?: boolean | null;
  repetirDivergencia?: boolean | null;
  tamanhoMaximo?: number | null;
  copiarPastasVazias?: boolean | null;
  seguirLinks?: boolean | null;
  ignorarSistema?: boolean | null;
  bloco?: number | null;
  paralelos?: number | null;
  semCache?: boolean | null;
  limiteVelocidade?: number | null;
  copiarPermissoes?: boolean | null;
}

export interface ArquivoAtual {
  caminho: string;
  tamanho: number;
  copiado: number;
}

export interface EventoProgresso {
  id: number;
  arquivosEncontrados: number;
  bytesEncontrados: number;
  enumeracaoConcluida: boolean;
  arquivosCopiados: number;
  bytesCopiados: number;
  arquivosPulados: number;
  // sizes of the files that ended skipped or failed
  bytesSemCopia: number;
  conflitos: number;
  erros: number;
  velocidade: number | null;
  decorridoMs: number;
  pausado: boolean;
  arquivoAtual: ArquivoAtual | null;
  desconectada: string | null;
}

export interface Conflito {
  origem: string;
  destino: string;
  tamanhoOrigem: number;
  tamanhoDestino: number;
  escritaOrigem: number;
  escritaDestino: number;
}

export interface ItemPulado {
  caminho: string;
  motivo: 'identico' | 'jaExistia' | 'filtro';
}

export interface ErroArquivo {
  caminho: string;
  destino: string | null;
  mensagem: string;
}

export interface Relatorio {
  id: number;
  duracaoMs: number;
  arquivosCopiados: number;
  bytesCopiados: number;
  arquivosVerificados: number;
  renomeados: number;
  cancelada: boolean;
  totalPulados: number;
  totalSubstituidos: number;
  totalErros: number;
  totalConflitos: number;
  pulados: ItemPulado[];
  substituidos: string[];
  erros: ErroArquivo[];
  conflitos: Conflito[];
}

export interface ResumoOrigem {
  caminho: string;
  nome: string;
  ehPasta: boolean;
  existe: boolean;
  arquivos: number;
  pastas: number;
  bytes: number;
}

export type EstadoLinhaFila =
  'naFila' | 'pausada' | 'copiando' | 'concluida' | 'cancelada' | 'erro';

export interface LinhaFila {
  id: number;
  nome: string;
  origem: string;
  destino: string;
  estado: EstadoLinhaFila;
  bytesTotal: number;
  arquivosTotal: number;
  bytesCopiados: number;
  arquivosCopiados: number;
  erros: number;
  conflitos: number;
  mensagem: string | null;
}

export interface Diario {
  id: string;
  pedido: PedidoCopia;
  inicio: number;
  inicioMs: number;
}

export interface LoteOrigens {
  modo: string;
  caminhos: string[];
}

export interface EstadoExplorer {
  selecao: string[];
  pasta: string | null;
  area: string[];
}

export type TipoUnidade = 'NVMe' | 'SSD' | 'HDD' | 'USB' | 'Rede' | 'Desconhecido';

export interface UnidadeDto {
  raiz: string;
  rotulo: string;
  sistemaArquivos: string;
  tipo: TipoUnidade;
  total: number;
  livre: number;
  removivel: boolean;
  rede: boolean;
  sistema: boolean;
  serie: string;
}

export interface VelocidadeDto {
  leitura: number;
  gravacao: number;
  quandoMs: number;
}

export interface Execucao {
  quandoMs: number;
  bytes: number;
  arquivos: number;
  duracaoMs: number;
  erros: number;
  cancelada: boolean;
}

export interface Projeto {
  id: string;
  nome: string;
  origens: string[];
  destino: string;
  modo: string;
  seJaExistir: string;
  verificar: boolean;
  manterDatas: boolean;
  ignorarOcultos: boolean;
  ignorarPadroes: string[];
  ultimaExecucao: Execucao | null;
  criadoMs: number;
}
