import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { lerTema, salvarTema, seguirTemaSistema, type Tema } from '../base/tema';
import { ContextoEstado, type ValorEstado } from './contextos';
import { criarLoja, useLoja } from './loja';
import type { ModalGlobal, Tela } from './telas';

export function ProvedorEstado({ children }: { children: ReactNode }) {
  // The one place the current screen is held; the page copy reads it here as well.
  const [navegacao] = useState(() => criarLoja<Tela>('nova-copia'));
  const tela = useLoja(navegacao);
  const [tema, definirTemaAtual] = useState<Tema>(lerTema);
  const [modal, abrirModal] = useState<ModalGlobal>(null);

  const definirTema = useCallback((novo: Tema) => {
    salvarTema(novo);
    definirTemaAtual(novo);
  }, []);

  // Under "sistema" the page follows the system's light or dark preference while chosen.
  useEffect(() => seguirTemaSistema(tema), [tema]);

  const valor = useMemo<ValorEstado>(
    () => ({
      tela,
      lerTela: navegacao.ler,
      irPara: navegacao.definir,
      tema,
      definirTema,
      modal,
      abrirModal,
    }),
    [tela, navegacao, tema, definirTema, modal],
  );
  return <ContextoEstado.Provider value={valor}>{children}</ContextoEstado.Provider>;
}
