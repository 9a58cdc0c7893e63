// The elements Tab can reach inside a container: enabled buttons, inputs that are not hidden,
// text areas, selects, links and anything else with a tab index, leaving out those taken out of
// the Tab order (tab index -1) and those not displayed.
const seletor = [
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'textarea:not([disabled])',
  'select:not([disabled])',
  'a[href]',
  '[tabindex]',
].join(',');

function exibido(elemento: Element, container: Element): boolean {
  for (let atual: Element | null = elemento; atual; atual = atual.parentElement) {
    if (atual instanceof HTMLElement && atual.hidden) return false;
    const estilo = getComputedStyle(atual);
    if (estilo.display === 'none' || estilo.visibility === 'hidden') return false;
    if (atual === container) break;
  }
  return true;
}

export function focaveis(container: Element): HTMLElement[] {
  return Array.from(container.querySelectorAll<HTMLElement>(seletor)).filter(
    (elemento) => elemento.getAttribute('tabindex') !== '-1' && exibido(elemento, container),
  );
}
