import { useState } from 'react';
import type { Relatorio } from '../../ponte/tipos';
import { abaInicial, type AbaRelatorio } from '../copia/figuras';

// A new report (another id) opens on its first tab with entries; the same report replaced by a
// retry or a resolution keeps the tab the user is on.
export function useAbaRelatorio(
  relatorio: Relatorio | null,
): [AbaRelatorio, (aba: AbaRelatorio) => void] {
  const [escolha, setEscolha] = useState<{ id: number | null; aba: AbaRelatorio }>(() => ({
    id: relatorio?.id ?? null,
    aba: relatorio ? abaInicial(relatorio) : 'substituidos',
  }));
  let { aba } = escolha;
  if (relatorio && relatorio.id !== escolha.id) {
    aba = abaInicial(relatorio);
    setEscolha({ id: relatorio.id, aba });
  }
  // A tab whose list went away (the last conflict resolved) falls back to the first with entries.
  if (aba === 'conflitos' && relatorio && relatorio.totalConflitos === 0)
    aba = abaInicial(relatorio);
  return [aba, (nova) => setEscolha({ id: relatorio?.id ?? null, aba: nova })];
}
