// A finished copy's report with every list empty; a test gives only what it looks at.
import type { Relatorio } from '../../ponte/tipos';

export function relatorio(id: number, extra: Partial<Relatorio> = {}): Relatorio {
  return {
    id,
    duracaoMs: 1000,
    arquivosCopiados: 1,
    bytesCopiados: 100,
    arquivosVerificados: 0,
    renomeados: 0,
    cancelada: false,
    totalPulados: 0,
    totalSubstituidos: 0,
    totalErros: 0,
    totalConflitos: 0,
    pulados: [],
    substituidos: [],
    erros: [],
    conflitos: [],
    ...extra,
  };
}
