import { useContext, useEffect, useRef } from 'react';
import { ouvirExecutarProjeto, tomar_projeto_pendente } from '../ponte/comandos';
import { noAplicativo } from '../ponte';
import { ContextoNucleo } from './contextos';
import { useCopia } from './useCopia';

// Runs the project that the command line or a second start asked for. The event is listened
// to before the pending one is taken, so a project handed over in between is not lost; the
// pending one is taken again whenever the page copy changes.
export function useProjetoPendente(): void {
  const nucleo = useContext(ContextoNucleo);
  if (!nucleo) throw new Error('useCopia fora do ProvedorCopia');
  const { idAtivo } = useCopia();
  const ouvindo = useRef(false);

  useEffect(() => {
    if (!noAplicativo) return;
    let ativo = true;
    let parar: (() => void) | null = null;
    ouvirExecutarProjeto((id) => void nucleo.executarPendente(id))
      .then((cancelar) => {
        if (!ativo) return cancelar();
        parar = cancelar;
        ouvindo.current = true;
        tomar(nucleo.executarPendente);
      })
      .catch(() => {});
    return () => {
      ativo = false;
      ouvindo.current = false;
      parar?.();
    };
  }, [nucleo]);

  useEffect(() => {
    if (noAplicativo && ouvindo.current) tomar(nucleo.executarPendente);
  }, [idAtivo, nucleo]);
}

function tomar(executar: (id: string) => Promise<void>): void {
  tomar_projeto_pendente()
    .then((id) => {
      if (typeof id === 'string') void executar(id);
    })
    .catch(() => {});
}
