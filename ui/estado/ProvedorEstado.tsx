import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { lerTema, salvarTema, seguirTemaSistema, type Tema } from '../base/tema';
import { ContextoEstado, type ValorEstado } from './contextos';
import type { ModalGlobal, Tela } from './telas';

export function ProvedorEstado({ children }: { children: ReactNode }) {
  const [tela, irPara] = useState<Tela>('nova-copia');
  const [tema, definirTemaAtual] = useState<Tema>(lerTema);
  const [modal, abrirModal] = useState<ModalGlobal>(null);

  const definirTema = useCallback((novo: Tema) => {
    salvarTema(novo);
    definirTemaAtual(novo);
  }, []);

  // Under "sistema" the page follows the system's light or dark preference while chosen.
  useEffect(() => seguirTemaSistema(tema), [tema]);

  const valor = useMemo<ValorEstado>(
    () => ({ tela, irPara, tema, definirTema, modal, abrirModal }),
    [tela, tema, definirTema, modal],
  );
  return <ContextoEstado.Provider value={valor}>{children}</ContextoEstado.Provider>;
}
