export { ProvedorEstado } from './ProvedorEstado';
export { useEstado } from './useEstado';
export { ProvedorCopia } from './ProvedorCopia';
export { useCopia } from './useCopia';
export { usePercentual } from './usePercentual';
export { useProjetoPendente } from './useProjetoPendente';
export { calcularPercentual } from './percentual';
export { rascunhoVazio, type Rascunho } from './rascunho';
export {
  localizarCaminho,
  pontoDeMontagemEsperado,
  unidadeDoCaminho,
  type LocalDoCaminho,
} from './unidadeDoCaminho';
export type { ValorEstado } from './contextos';
export type { EstadoCopia, ValorCopia } from './valorCopia';
export { tituloDaConclusao, type AcaoConflito } from './nucleoCopia';
export type { ModalGlobal, Tela } from './telas';
export type { AoConcluir, CopiaAtiva } from './tipos';
export {
  agendarAtualizacoes,
  instalarAtualizacao,
  procurarAtualizacao,
  type EstadoAtualizacao,
  type FaseAtualizacao,
} from './atualizacao';
export { dividirLinhas } from './linhas';
export { useAtualizacao } from './useAtualizacao';
export { useVersao } from './useVersao';
export { definirErrosAtalhos, type ErrosAtalhos } from './errosAtalhos';
export { useErrosAtalhos } from './useErrosAtalhos';
export { useVersaoConhecida } from './useVersaoConhecida';
