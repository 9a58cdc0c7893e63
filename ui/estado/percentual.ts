import type { EventoProgresso } from '../ponte/tipos';
import type { CopiaAtiva } from './tipos';

// A figure that is not a finite number (a missing or malformed field) counts as 0.
const numero = (valor: unknown) =>
  typeof valor === 'number' && Number.isFinite(valor) ? valor : 0;

// The larger of the byte and file measures, from 0 to 100. Skipped, failed and conflicting
// files count as done, so a copy of many skipped files still advances; totals found beyond
// those counted before the start widen the measure.
export function calcularPercentual(
  progresso: EventoProgresso | null,
  ativa: CopiaAtiva | null,
): number {
  if (!progresso) return 0;
  const bytes = Math.max(numero(ativa?.totalBytes), numero(progresso.bytesEncontrados));
  const arquivos = Math.max(numero(ativa?.totalArquivos), numero(progresso.arquivosEncontrados));
  const porBytes = bytes > 0 ? numero(progresso.bytesCopiados) / bytes : 0;
  const feitos =
    numero(progresso.arquivosCopiados) +
    numero(progresso.arquivosPulados) +
    numero(progresso.erros) +
    numero(progresso.conflitos);
  const porArquivos = arquivos > 0 ? feitos / arquivos : 0;
  return Math.min(100, Math.max(0, 100 * Math.max(porBytes, porArquivos)));
}
