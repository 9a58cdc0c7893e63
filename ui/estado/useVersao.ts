import { useVersaoConhecida } from './useVersaoConhecida';

export const VERSAO_INICIAL = '0.1.0';

// The program's version for display: "0.1.0" until the shell answers, and when it cannot.
export function useVersao(): string {
  return useVersaoConhecida() ?? VERSAO_INICIAL;
}
