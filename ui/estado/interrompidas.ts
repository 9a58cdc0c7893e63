import type { Diario } from '../ponte/tipos';

// Asked once per page load; what is left of the list survives the notice's unmounting (mini
// mode) until the page reloads.
export const interrompidas: { pedida: boolean; lista: readonly Diario[] } = {
  pedida: false,
  lista: [],
};
