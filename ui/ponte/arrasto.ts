/*
 * Moving the undecorated window and dropping files on it.
 *
 * The shell starts a window move from its own button press, so it must know beforehand where
 * the page's drag regions are: an asynchronous call made on the press would race the release.
 * The page reports them with "plugin:window|set_drag_regions" {"regions": [{x, y, width, height,
 * drag}]} in CSS pixels of the view, in document order, whenever they change. Every element
 * carrying ATRIBUTO_ARRASTO is listed with drag true, and every element inside one that does not
 * carry it and still takes the pointer (a button) with drag false. The shell takes the last
 * listed rectangle that holds the press: the window moves when its `drag` is true.
 *
 * Floating layers (dialogs, menus, drop-down lists) are rendered straight into the body, after
 * the page's root, and may lie over the title bar: each is listed after the page with drag
 * false, so a press on a menu item over the bar never moves the window, and the drag areas
 * inside a layer (a dialog's top strip) follow it with drag true.
 *
 * Dropped files: WebKit keeps the drag motion (the page sees dragenter/dragover/dragleave), the
 * shell takes the drop and sends the event "plugin:window|file-drop" with
 * {"paths": [...], "position": {x, y}}, the list empty for a drop it refused.
 */

import { invoke, listen, naJanela, noAplicativo } from './transporte';

export const ATRIBUTO_ARRASTO = 'data-arrastar-janela';

export interface RegiaoArrasto {
  x: number;
  y: number;
  width: number;
  height: number;
  drag: boolean;
}

function tomaPonteiro(elemento: Element): boolean {
  const estilo = getComputedStyle(elemento);
  return estilo.pointerEvents !== 'none' && estilo.visibility !== 'hidden';
}

function regiao(elemento: Element, drag: boolean): RegiaoArrasto | null {
  const caixa = elemento.getBoundingClientRect();
  if (caixa.width <= 0 || caixa.height <= 0) return null;
  return { x: caixa.x, y: caixa.y, width: caixa.width, height: caixa.height, drag };
}

function listarAreasDeArrasto(
  raiz: ParentNode,
  regioes: RegiaoArrasto[],
  vistos: Set<Element>,
  fora: (elemento: Element) => boolean,
): void {
  for (const area of raiz.querySelectorAll(`[${ATRIBUTO_ARRASTO}]`)) {
    if (fora(area)) continue;
    for (const elemento of [area, ...area.querySelectorAll('*')]) {
      if (vistos.has(elemento)) continue;
      vistos.add(elemento);
      const arrasta = elemento.hasAttribute(ATRIBUTO_ARRASTO);
      if (!arrasta && !tomaPonteiro(elemento)) continue;
      const r = regiao(elemento, arrasta);
      if (r) regioes.push(r);
    }
  }
}

const naoSaoCamadas = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'LINK']);

// The body's children besides the page's root: what portals put there. A container that lets
// the pointer through, or has no box, stands for its children.
function camadasFlutuantes(documento: Document): Element[] {
  const corpo = documento.body;
  const raizPagina = documento.getElementById('root');
  if (!corpo || !raizPagina) return [];
  const camadas: Element[] = [];
  const juntar = (elemento: Element) => {
    if (naoSaoCamadas.has(elemento.tagName)) return;
    if (tomaPonteiro(elemento) && regiao(elemento, false)) camadas.push(elemento);
    else for (const filho of elemento.children) juntar(filho);
  };
  for (const filho of corpo.children) if (filho !== raizPagina) juntar(filho);
  return camadas;
}

export function regioesArrasto(raiz: ParentNode): RegiaoArrasto[] {
  const regioes: RegiaoArrasto[] = [];
  const vistos = new Set<Element>();
  const documento = raiz instanceof Document ? raiz : null;
  const camadas = documento ? camadasFlutuantes(documento) : [];
  const emCamada = (elemento: Element) => camadas.some((camada) => camada.contains(elemento));
  listarAreasDeArrasto(raiz, regioes, vistos, emCamada);
  for (const camada of camadas) {
    regioes.push(regiao(camada, false)!);
    listarAreasDeArrasto(camada, regioes, vistos, () => false);
  }
  return regioes;
}

export function observarRegioesArrasto(): () => void {
  if (!naJanela) return () => {};
  let quadro = 0;
  let enviado = '';
  const medir = () => {
    quadro = 0;
    const regions = regioesArrasto(document);
    const texto = JSON.stringify(regions);
    if (texto === enviado) return;
    enviado = texto;
    invoke('plugin:window|set_drag_regions', { regions }).catch(() => {
      enviado = '';
    });
  };
  const agendar = () => {
    if (!quadro) quadro = requestAnimationFrame(medir);
  };
  const observador = new MutationObserver(agendar);
  observador.observe(document.documentElement, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  const eventos = ['resize', 'scroll', 'transitionend', 'animationend'] as const;
  for (const evento of eventos) window.addEventListener(evento, agendar, true);
  document.fonts?.ready.then(agendar).catch(() => {});
  agendar();
  return () => {
    observador.disconnect();
    for (const evento of eventos) window.removeEventListener(evento, agendar, true);
    if (quadro) cancelAnimationFrame(quadro);
  };
}

export type ArrastoDeArquivos =
  | { tipo: 'enter' | 'over' }
  | { tipo: 'leave' }
  | { tipo: 'drop'; caminhos: string[]; posicao: { x: number; y: number } };

interface Soltura {
  paths: string[];
  position: { x: number; y: number };
}

const levaArquivos = (evento: DragEvent) =>
  Array.from(evento.dataTransfer?.types ?? []).includes('Files');

// Files dragged over the window: the motion from the page's own drag events, the drop with its
// paths from the shell. Returns the function that stops listening.
export function observarArrastoDeArquivos(
  aoArrastar: (arrasto: ArrastoDeArquivos) => void,
): () => void {
  if (!noAplicativo) return () => {};
  let profundidade = 0;
  const entrar = (evento: DragEvent) => {
    if (!levaArquivos(evento)) return;
    evento.preventDefault();
    profundidade += 1;
    if (profundidade === 1) aoArrastar({ tipo: 'enter' });
  };
  const sobre = (evento: DragEvent) => {
    if (!levaArquivos(evento)) return;
    evento.preventDefault();
    aoArrastar({ tipo: 'over' });
  };
  const sair = (evento: DragEvent) => {
    if (!levaArquivos(evento) || profundidade === 0) return;
    profundidade -= 1;
    if (profundidade === 0) aoArrastar({ tipo: 'leave' });
  };
  // A drop that reaches the page carries no paths (a plain browser): it only ends the motion,
  // and must not let the view navigate to the file.
  const soltarNaPagina = (evento: DragEvent) => {
    evento.preventDefault();
    if (profundidade === 0) return;
    profundidade = 0;
    aoArrastar({ tipo: 'leave' });
  };
  window.addEventListener('dragenter', entrar);
  window.addEventListener('dragover', sobre);
  window.addEventListener('dragleave', sair);
  window.addEventListener('drop', soltarNaPagina);
  let ativo = true;
  let cancelarSoltura: (() => void) | null = null;
  listen<Soltura>('plugin:window|file-drop', (soltura) => {
    profundidade = 0;
    aoArrastar({ tipo: 'drop', caminhos: soltura.paths, posicao: soltura.position });
  })
    .then((cancelar) => {
      if (ativo) cancelarSoltura = cancelar;
      else cancelar();
    })
    .catch(() => {});
  return () => {
    ativo = false;
    window.removeEventListener('dragenter', entrar);
    window.removeEventListener('dragover', sobre);
    window.removeEventListener('dragleave', sair);
    window.removeEventListener('drop', soltarNaPagina);
    cancelarSoltura?.();
  };
}
