import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso } from './apoio/shellFalso';

const shell = instalarShellFalso();
let arrasto: typeof import('../ponte/arrasto');

beforeAll(async () => {
  vi.resetModules();
  arrasto = await import('../ponte/arrasto');
});

beforeEach(() => {
  shell.chamadas.length = 0;
  document.body.replaceChildren();
});

function caixa(elemento: Element, x: number, y: number, width: number, height: number) {
  vi.spyOn(elemento, 'getBoundingClientRect').mockReturnValue(new DOMRect(x, y, width, height));
}

describe('drag regions', () => {
  it('lists drag elements and the pointer-taking elements inside them, in document order', () => {
    document.body.innerHTML = `
      <header id="barra" data-arrastar-janela>
        <span id="nome" data-arrastar-janela>Velkora Copy</span>
        <span id="rotulo" style="pointer-events: none">sub</span>
        <button id="fechar">x</button>
        <i id="oculto" style="visibility: hidden"></i>
        <b id="vazio"></b>
      </header>
      <button id="fora">y</button>`;
    const porId = (id: string) => document.getElementById(id)!;
    caixa(porId('barra'), 0, 0, 1040, 40);
    caixa(porId('nome'), 16, 10, 90, 20);
    caixa(porId('rotulo'), 110, 10, 40, 20);
    caixa(porId('fechar'), 1000, 0, 40, 40);
    caixa(porId('oculto'), 900, 0, 40, 40);
    caixa(porId('fora'), 0, 50, 40, 40);
    expect(arrasto.regioesArrasto(document)).toEqual([
      { x: 0, y: 0, width: 1040, height: 40, drag: true },
      { x: 16, y: 10, width: 90, height: 20, drag: true },
      { x: 1000, y: 0, width: 40, height: 40, drag: false },
    ]);
  });

  it('lists the floating layers over the page as not draggable, with their own drag strips after them', () => {
    document.body.innerHTML = `
      <div id="root">
        <header id="barra" data-arrastar-janela><button id="fechar">x</button></header>
      </div>
      <div id="fundo-modal"><div id="faixa" data-arrastar-janela></div><div id="dialogo"></div></div>
      <div id="portal" style="pointer-events: none"><ul id="menu" style="pointer-events: auto"></ul></div>
      <div id="vazio"><ul id="lista"></ul></div>
      <script></script>`;
    const porId = (id: string) => document.getElementById(id)!;
    caixa(porId('barra'), 0, 0, 1040, 40);
    caixa(porId('fechar'), 994, 0, 46, 40);
    caixa(porId('fundo-modal'), 0, 0, 1040, 680);
    caixa(porId('faixa'), 0, 0, 1040, 40);
    caixa(porId('dialogo'), 290, 200, 460, 200);
    caixa(porId('portal'), 0, 0, 1040, 680);
    caixa(porId('menu'), 100, 10, 220, 120);
    caixa(porId('lista'), 400, 20, 220, 90);
    expect(arrasto.regioesArrasto(document)).toEqual([
      { x: 0, y: 0, width: 1040, height: 40, drag: true },
      { x: 994, y: 0, width: 46, height: 40, drag: false },
      { x: 0, y: 0, width: 1040, height: 680, drag: false },
      { x: 0, y: 0, width: 1040, height: 40, drag: true },
      { x: 100, y: 10, width: 220, height: 120, drag: false },
      { x: 400, y: 20, width: 220, height: 90, drag: false },
    ]);
  });

  it('reports them to the shell when they change, and only then', async () => {
    document.body.innerHTML = '<div id="a" data-arrastar-janela></div>';
    caixa(document.getElementById('a')!, 0, 0, 100, 40);
    const parar = arrasto.observarRegioesArrasto();
    await vi.waitFor(() => expect(shell.chamadas).toHaveLength(1));
    expect(shell.chamadas[0]).toEqual({
      cmd: 'plugin:window|set_drag_regions',
      args: { regions: [{ x: 0, y: 0, width: 100, height: 40, drag: true }] },
    });
    window.dispatchEvent(new Event('resize'));
    await new Promise((r) => requestAnimationFrame(r));
    expect(shell.chamadas).toHaveLength(1);
    document.getElementById('a')!.remove();
    await vi.waitFor(() => expect(shell.chamadas).toHaveLength(2));
    expect(shell.chamadas[1].args).toEqual({ regions: [] });
    parar();
  });
});

describe('files dragged over the window', () => {
  const arrastar = (tipo: string, alvo: EventTarget = document.body) => {
    const evento = new Event(tipo, { bubbles: true, cancelable: true });
    Object.defineProperty(evento, 'dataTransfer', { value: { types: ['Files'] } });
    alvo.dispatchEvent(evento);
    return evento;
  };

  it('reports one enter and one leave across child elements, and the shell drop with its paths', async () => {
    const visto = vi.fn();
    const parar = arrasto.observarArrastoDeArquivos(visto);
    await vi.waitFor(() => expect(shell.nomes()).toContain('plugin:event|listen'));
    expect(arrastar('dragenter').defaultPrevented).toBe(true);
    arrastar('dragenter');
    arrastar('dragleave');
    expect(arrastar('dragover').defaultPrevented).toBe(true);
    arrastar('dragleave');
    expect(visto.mock.calls.map(([a]) => a.tipo)).toEqual(['enter', 'over', 'leave']);

    arrastar('dragenter');
    shell.emitir('plugin:window|file-drop', {
      paths: ['/home/ana/a b.txt'],
      position: { x: 5, y: 6 },
    });
    expect(visto).toHaveBeenLastCalledWith({
      tipo: 'drop',
      caminhos: ['/home/ana/a b.txt'],
      posicao: { x: 5, y: 6 },
    });
    arrastar('dragleave');
    expect(visto.mock.calls.at(-1)![0].tipo).toBe('drop');

    arrastar('dragenter');
    expect(arrastar('drop').defaultPrevented).toBe(true);
    expect(visto.mock.calls.at(-1)![0].tipo).toBe('leave');
    parar();
    arrastar('dragenter');
    expect(visto.mock.calls.at(-1)![0].tipo).toBe('leave');
  });
});
