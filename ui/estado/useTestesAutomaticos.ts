import { useEffect, useRef } from 'react';
import { listar_unidades } from '../ponte/comandos';
import { noAplicativo } from '../ponte';
import { testesAutomaticos } from './testesAutomaticos';
import { useCopia } from './useCopia';

export const ATRASO_TESTES_AUTOMATICOS_MS = 4000;

// Run once by the layout: the automatic tests start a while after the page is up, so they do not
// compete with its first commands, and only while the page has no copy of its own (a start not
// yet answered counts as one).
export function useTestesAutomaticos(): void {
  const { idAtivo, iniciando } = useCopia();
  const semCopia = useRef(idAtivo === null && !iniciando);
  useEffect(() => {
    semCopia.current = idAtivo === null && !iniciando;
  }, [idAtivo, iniciando]);
  useEffect(() => {
    if (!noAplicativo) return;
    const temporizador = setTimeout(() => {
      listar_unidades()
        .then((unidades) => testesAutomaticos(unidades, () => semCopia.current))
        .catch(() => {});
    }, ATRASO_TESTES_AUTOMATICOS_MS);
    return () => clearTimeout(temporizador);
  }, []);
}
