// The figures the copy's views derive from the last progress event, each in constant work.

import { formatarInteiro } from '../../base/formatos';
import { bytesFeitos } from '../../estado/percentual';
import type { CopiaAtiva } from '../../estado/tipos';
import type { Conflito, EventoProgresso, Modo, Relatorio } from '../../ponte/tipos';

export const BARRAS_GRAFICO = 30;

// A figure that is not a finite number (missing, or null from the backend) counts as 0.
export const numero = (valor: unknown): number =>
  typeof valor === 'number' && Number.isFinite(valor) ? valor : 0;

export function totaisDaCopia(progresso: EventoProgresso | null, ativa: CopiaAtiva | null) {
  return {
    bytes: Math.max(numero(ativa?.totalBytes), numero(progresso?.bytesEncontrados)),
    arquivos: Math.max(numero(ativa?.totalArquivos), numero(progresso?.arquivosEncontrados)),
  };
}

// Not a number while the speed is unknown or 0, which the clock shows as "--:--".
export function segundosRestantes(progresso: EventoProgresso | null, totalBytes: number): number {
  const velocidade = numero(progresso?.velocidade);
  if (velocidade <= 0) return Number.NaN;
  return Math.max(0, totalBytes - bytesFeitos(progresso)) / velocidade;
}

export interface PalavraEstado {
  texto: string;
  valores?: Record<string, string>;
}

// First match wins.
export function palavraEstado(
  progresso: EventoProgresso | null,
  modo: Modo | undefined,
): PalavraEstado {
  if (!progresso) return { texto: 'Começando…' };
  if (progresso.desconectada) {
    return { texto: 'Aguardando {unidade}', valores: { unidade: progresso.desconectada } };
  }
  if (progresso.pausado) return { texto: 'Pausado' };
  if (!progresso.enumeracaoConcluida && numero(progresso.bytesCopiados) === 0) {
    return { texto: 'Contando arquivos…' };
  }
  if (modo === 'mover') return { texto: 'Movendo arquivos' };
  return { texto: 'Copiando arquivos' };
}

export const picoDoHistorico = (historico: readonly number[]) =>
  historico.reduce((pico, amostra) => Math.max(pico, numero(amostra)), 0);

// Heights in percent of the chart, oldest on the left: the last samples fill the right end,
// a missing sample or a chart without a peak draws nothing, and any sample at least 2 %.
export function alturasDoGrafico(historico: readonly number[]): number[] {
  const pico = picoDoHistorico(historico);
  const alturas: number[] = [];
  for (let k = 0; k < BARRAS_GRAFICO; k++) {
    const posicao = historico.length - BARRAS_GRAFICO + k;
    if (posicao < 0 || pico <= 0) {
      alturas.push(0);
      continue;
    }
    alturas.push(Math.max(2, (100 * numero(historico[posicao])) / pico));
  }
  return alturas;
}

export type AbaRelatorio = 'erros' | 'conflitos' | 'pulados' | 'substituidos';

// The title bar's word for a finished page copy.
export function palavraDoFim(relatorio: Relatorio | null): string {
  if (relatorio?.cancelada) return 'Cancelado';
  if (numero(relatorio?.totalConflitos) > 0) return 'Aguardando decisão';
  return 'Concluído';
}

export function abaInicial(relatorio: Relatorio): AbaRelatorio {
  if (relatorio.totalErros > 0) return 'erros';
  if (relatorio.totalConflitos > 0) return 'conflitos';
  if (relatorio.totalPulados > 0) return 'pulados';
  return 'substituidos';
}

// Files still waiting for a decision leave the copy unfinished, errors or not.
export function tituloRelatorio(relatorio: Relatorio): PalavraEstado {
  if (relatorio.cancelada) return { texto: 'Cópia cancelada' };
  const conflitos = numero(relatorio.totalConflitos);
  if (conflitos === 1) return { texto: '1 arquivo espera sua decisão' };
  if (conflitos > 1) {
    return {
      texto: '{n} arquivos esperam sua decisão',
      valores: { n: formatarInteiro(conflitos) },
    };
  }
  if (relatorio.totalErros === 1) return { texto: 'Cópia concluída com 1 erro' };
  if (relatorio.totalErros > 1) {
    return {
      texto: 'Cópia concluída com {n} erros',
      valores: { n: formatarInteiro(relatorio.totalErros) },
    };
  }
  if (relatorio.arquivosVerificados > 0) return { texto: 'Cópia concluída e verificada' };
  return { texto: 'Cópia concluída' };
}

export const velocidadeMedia = (relatorio: Relatorio) =>
  relatorio.duracaoMs > 0 ? relatorio.bytesCopiados / (relatorio.duracaoMs / 1000) : 0;

// The source is newer when written later; otherwise the destination, unless both times agree.
export function maisNovo(conflito: Conflito): 'origem' | 'destino' | null {
  if (conflito.escritaOrigem > conflito.escritaDestino) return 'origem';
  if (conflito.escritaOrigem !== conflito.escritaDestino) return 'destino';
  return null;
}
