import { useContext, useLayoutEffect, useRef } from 'react';
import { abrirCamada, criarCamada, type Camada, type ManipuladoresCamada } from './camadas';
import { ContextoCamada } from './ContextoCamada';

// Joins the stack of layers while `aberta`. The handlers are read at the moment of each event,
// so the latest ones given count. Give the returned layer to ContextoCamada around the layer's
// content.
export function useCamada(aberta: boolean, manipuladores: ManipuladoresCamada): Camada {
  const pai = useContext(ContextoCamada);
  const ref = useRef<Camada | null>(null);
  if (!ref.current || ref.current.pai !== pai) ref.current = criarCamada(pai, manipuladores);
  const camada = ref.current;
  camada.manipuladores = manipuladores;
  useLayoutEffect(() => (aberta ? abrirCamada(camada) : undefined), [aberta, camada]);
  return camada;
}
