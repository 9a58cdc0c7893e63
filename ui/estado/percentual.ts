import type { EventoProgresso } from '../ponte/tipos';
import type { CopiaAtiva } from './tipos';

// A figure that is not a finite number (a missing or malformed field) counts as 0.
const numero = (valor: unknown) =>
  typeof valor === 'number' && Number.isFinite(valor) ? valor : 0;

// The bytes whose work is done: those copied, and the whole size of each file that ended
// skipped or failed. A pending conflict is not done.
export const bytesFeitos = (progresso: EventoProgresso | null): number =>
  numero(progresso?.bytesCopiados) + numero(progresso?.bytesSemCopia);

// The work done, from 0 to 100, by bytes: a large file still copying keeps it low however many
// small files ended beside it, and a copy of many skipped files still advances. Only a copy
// with no bytes at all goes by its files. Totals found beyond those counted before the start
// widen the measure.
export function calcularPercentual(
  progresso: EventoProgresso | null,
  ativa: CopiaAtiva | null,
): number {
  if (!progresso) return 0;
  const bytes = Math.max(numero(ativa?.totalBytes), numero(progresso.bytesEncontrados));
  const arquivos = Math.max(numero(ativa?.totalArquivos), numero(progresso.arquivosEncontrados));
  let parte = 0;
  if (bytes > 0) {
    parte = bytesFeitos(progresso) / bytes;
  } else if (arquivos > 0) {
    const feitos =
      numero(progresso.arquivosCopiados) +
      numero(progresso.arquivosPulados) +
      numero(progresso.erros);
    parte = feitos / arquivos;
  }
  return Math.min(100, Math.max(0, 100 * parte));
}
