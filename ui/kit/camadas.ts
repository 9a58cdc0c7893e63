// One stack for everything that floats over the page: dialogs, menus and drop-down lists. Only
// the top layer takes key presses and presses outside it, so one Escape closes one layer and a
// click outside an open list inside a dialog closes the list, not the dialog. A key the top
// layer leaves goes to the layer under it.
//
// A layer is created during render with its enclosing layer (if any) and joins the stack when it
// opens. React runs a child's effects before its parent's, so a layer opening inside another that
// opens in the same commit is still put above it.

export interface ManipuladoresCamada {
  // The elements that count as inside the layer.
  elementos: () => readonly (Element | null | undefined)[];
  // True when the layer took the key.
  aoTeclar?: (evento: KeyboardEvent) => boolean;
  aoPressionarFora?: (evento: MouseEvent) => void;
  // A dialog: the page behind it takes nothing while it is open (no files dropped on it).
  dialogo?: boolean;
}

export interface Camada {
  readonly pai: Camada | null;
  manipuladores: ManipuladoresCamada;
}

const pilha: Camada[] = [];

export function criarCamada(pai: Camada | null, manipuladores: ManipuladoresCamada): Camada {
  return { pai, manipuladores };
}

function descendeDe(camada: Camada, ancestral: Camada): boolean {
  for (let atual = camada.pai; atual; atual = atual.pai) if (atual === ancestral) return true;
  return false;
}

const contem = (camada: Camada, alvo: Node) =>
  camada.manipuladores.elementos().some((elemento) => elemento?.contains(alvo));

function aoTeclar(evento: KeyboardEvent): void {
  for (let i = pilha.length - 1; i >= 0; i -= 1) {
    if (pilha[i].manipuladores.aoTeclar?.(evento)) return;
  }
}

function aoPressionar(evento: MouseEvent): void {
  const topo = pilha.at(-1);
  if (!topo || !(evento.target instanceof Node) || contem(topo, evento.target)) return;
  topo.manipuladores.aoPressionarFora?.(evento);
}

export function abrirCamada(camada: Camada): () => void {
  if (pilha.length === 0) {
    window.addEventListener('keydown', aoTeclar, true);
    window.addEventListener('mousedown', aoPressionar, true);
  }
  const acima = pilha.findIndex((outra) => descendeDe(outra, camada));
  if (acima === -1) pilha.push(camada);
  else pilha.splice(acima, 0, camada);
  return () => {
    const indice = pilha.indexOf(camada);
    if (indice === -1) return;
    pilha.splice(indice, 1);
    if (pilha.length === 0) {
      window.removeEventListener('keydown', aoTeclar, true);
      window.removeEventListener('mousedown', aoPressionar, true);
    }
  };
}

export function noTopo(camada: Camada): boolean {
  return pilha.at(-1) === camada;
}

export function haCamadasAbertas(): boolean {
  return pilha.length > 0;
}

export function haDialogoAberto(): boolean {
  return pilha.some((camada) => camada.manipuladores.dialogo);
}
