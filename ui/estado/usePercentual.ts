import { useMemo } from 'react';
import { calcularPercentual } from './percentual';
import { useCopia } from './useCopia';

// The page copy's percentage, 0 to 100 (callers floor it for display).
export function usePercentual(): number {
  const { progresso, ativa } = useCopia();
  return useMemo(() => calcularPercentual(progresso, ativa), [progresso, ativa]);
}
