import { focaveis } from '../kit';

// A screen just shown takes the focus at its heading, so that the next Tab starts inside it and a
// screen reader says where the user now is; a screen without a heading (the mini window) at its
// first control.
export function focarTela(raiz: HTMLElement | null): void {
  if (!raiz) return;
  const titulo = raiz.querySelector<HTMLElement>('h1');
  if (titulo && !titulo.hasAttribute('tabindex')) titulo.tabIndex = -1;
  (titulo ?? focaveis(raiz)[0])?.focus({ preventScroll: true });
}
