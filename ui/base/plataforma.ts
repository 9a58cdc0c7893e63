// The root element's platform and input classes, and the web view's own behaviours that the page
// replaces (context menu, autofill, browser shortcuts).

interface DadosAgente {
  platform?: string;
  getHighEntropyValues(dicas: string[]): Promise<{ platformVersion?: string }>;
}

export async function marcarPlataforma(): Promise<void> {
  const classes = document.documentElement.classList;
  classes.add('aplicativo');
  if (!/win/i.test(navigator.platform ?? '')) {
    classes.add('noframe');
    return;
  }
  try {
    const agente = (navigator as Navigator & { userAgentData?: DadosAgente }).userAgentData;
    if (agente?.platform !== 'Windows') return;
    const { platformVersion = '0' } = await agente.getHighEntropyValues(['platformVersion']);
    const principal = Number(/^\d*/.exec(platformVersion)?.[0] || '0');
    if (principal >= 13) classes.add('win11');
  } catch {
    // The classes stay as they are.
  }
}

const teclasDoNavegador = new Set(['p', 'f', 'u', 's', 'j', 'h', 'g', 'r']);

function semAutocompletar(raiz: ParentNode): void {
  for (const campo of raiz.querySelectorAll(
    'input:not([autocomplete]), textarea:not([autocomplete])',
  )) {
    campo.setAttribute('autocomplete', 'off');
  }
}

export function desativarPadroesNavegador(): void {
  window.addEventListener('contextmenu', (evento) => evento.preventDefault());
  semAutocompletar(document);
  new MutationObserver((mudancas) => {
    for (const mudanca of mudancas) {
      for (const no of mudanca.addedNodes) {
        if (!(no instanceof Element)) continue;
        if (no.matches('input:not([autocomplete]), textarea:not([autocomplete])')) {
          no.setAttribute('autocomplete', 'off');
        }
        semAutocompletar(no);
      }
    }
  }).observe(document, { childList: true, subtree: true });
  // The browser's own action is cancelled; the page still sees the key (a shortcut being
  // captured takes every combination).
  window.addEventListener(
    'keydown',
    (evento) => {
      if (evento.ctrlKey && !evento.altKey && teclasDoNavegador.has(evento.key.toLowerCase())) {
        evento.preventDefault();
      }
    },
    true,
  );
}

// Focus rings show only while the keyboard is in use.
export function modoTeclado(): void {
  const classes = document.documentElement.classList;
  window.addEventListener(
    'keydown',
    (evento) => {
      if (evento.key === 'Tab') classes.add('teclado');
    },
    true,
  );
  window.addEventListener('pointerdown', () => classes.remove('teclado'), true);
}
