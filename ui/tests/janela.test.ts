import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, type Chamada, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);
let janela: typeof import('../ponte/janela');

beforeAll(async () => {
  vi.resetModules();
  janela = await import('../ponte/janela');
});

// A window that remembers what it was told, as far as the mini mode needs.
function janelaFalsa(inicial: {
  maximizada: boolean;
  x: number;
  y: number;
  largura: number;
  altura: number;
}) {
  const estado = { ...inicial, noTopo: false, redimensionavel: true, minimo: null as unknown };
  Object.assign(respostas, {
    'plugin:window|is_maximized': () => estado.maximizada,
    'plugin:window|unmaximize': () => {
      estado.maximizada = false;
    },
    'plugin:window|maximize': () => {
      estado.maximizada = true;
    },
    'plugin:window|outer_position': () => ({ x: estado.x, y: estado.y }),
    'plugin:window|inner_size': () => ({ width: estado.largura, height: estado.altura }),
    'plugin:window|current_monitor': () => ({
      scaleFactor: 1.5,
      workArea: { position: { x: 0, y: 0 }, size: { width: 2880, height: 1680 } },
    }),
    'plugin:window|set_size': ({ size }: Record<string, unknown>) => {
      const { unit, width, height } = size as { unit: string; width: number; height: number };
      const escala = unit === 'logical' ? 1.5 : 1;
      estado.largura = width * escala;
      estado.altura = height * escala;
    },
    'plugin:window|set_position': ({ position }: Record<string, unknown>) => {
      const { x, y } = position as { x: number; y: number };
      estado.x = x;
      estado.y = y;
    },
    'plugin:window|set_always_on_top': ({ value }: Record<string, unknown>) => {
      estado.noTopo = value as boolean;
    },
    'plugin:window|set_resizable': ({ value }: Record<string, unknown>) => {
      estado.redimensionavel = value as boolean;
    },
    'plugin:window|set_min_size': ({ size }: Record<string, unknown>) => {
      estado.minimo = size;
    },
  });
  return estado;
}

const chamada = (cmd: string): Chamada | undefined => shell.chamadas.find((c) => c.cmd === cmd);

beforeEach(() => {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
});

describe('mini window', () => {
  it('shrinks a maximised window to the bottom-right corner and brings it back maximised', async () => {
    const estado = janelaFalsa({ maximizada: true, x: 100, y: 80, largura: 1560, altura: 1020 });
    await janela.entrarMini();
    expect(estado).toMatchObject({
      maximizada: false,
      noTopo: true,
      redimensionavel: false,
      minimo: null,
      largura: 570,
      altura: 225,
      x: 2880 - 594,
      y: 1680 - 249,
    });
    await janela.sairMini();
    expect(estado).toMatchObject({
      maximizada: true,
      noTopo: false,
      redimensionavel: true,
      x: 100,
      y: 80,
      largura: 1560,
      altura: 1020,
    });
    expect(estado.minimo).toEqual({ unit: 'logical', width: 900, height: 600 });
    expect(shell.nomes().at(-1)).toBe('plugin:window|set_focus');
  });

  it('restores a window that was not maximised without maximising it', async () => {
    const estado = janelaFalsa({ maximizada: false, x: 10, y: 20, largura: 1200, altura: 900 });
    await janela.entrarMini();
    expect(chamada('plugin:window|unmaximize')).toBeUndefined();
    await janela.sairMini();
    expect(estado).toMatchObject({ maximizada: false, x: 10, y: 20, largura: 1200, altura: 900 });
    expect(chamada('plugin:window|maximize')).toBeUndefined();
  });

  it('keeps its place when no monitor is reported', async () => {
    const estado = janelaFalsa({ maximizada: false, x: 10, y: 20, largura: 1200, altura: 900 });
    respostas['plugin:window|current_monitor'] = () => null;
    await janela.entrarMini();
    expect(estado).toMatchObject({ x: 10, y: 20, noTopo: true });
    await janela.sairMini();
    expect(estado).toMatchObject({ x: 10, y: 20, largura: 1200, altura: 900, noTopo: false });
  });

  it('leaving without a saved geometry gives the default size, centred', async () => {
    janelaFalsa({ maximizada: false, x: 0, y: 0, largura: 570, altura: 225 });
    await janela.sairMini();
    expect(chamada('plugin:window|set_size')?.args).toEqual({
      size: { unit: 'logical', width: 1040, height: 680 },
    });
    expect(shell.nomes().slice(-2)).toEqual(['plugin:window|center', 'plugin:window|set_focus']);
  });

  it('reports no failure', async () => {
    respostas['plugin:window|is_maximized'] = () => {
      throw 'sem janela';
    };
    await expect(janela.entrarMini()).resolves.toBeUndefined();
    expect(shell.nomes()).toEqual(['plugin:window|is_maximized']);
  });
});

describe('window functions', () => {
  it('follow the maximised state on every resize', async () => {
    let maximizada = false;
    respostas['plugin:window|is_maximized'] = () => maximizada;
    const aoMudar = vi.fn();
    const parar = janela.observarMaximizada(aoMudar);
    await vi.waitFor(() => expect(aoMudar).toHaveBeenCalledWith(false));
    maximizada = true;
    window.dispatchEvent(new Event('resize'));
    await vi.waitFor(() => expect(aoMudar).toHaveBeenLastCalledWith(true));
    expect(document.documentElement.classList.contains('maximized')).toBe(true);
    parar();
    maximizada = false;
    window.dispatchEvent(new Event('resize'));
    await Promise.resolve();
    expect(aoMudar).toHaveBeenCalledTimes(2);
  });

  it('set the window background from a six-digit colour only', () => {
    const raiz = document.documentElement;
    raiz.style.setProperty('--fundo', ' #111214 ');
    raiz.style.setProperty('--curta', '#fff');
    janela.aplicarCorFundo();
    janela.aplicarCorFundo('--curta');
    expect(shell.chamadas).toEqual([
      { cmd: 'plugin:window|set_background_color', args: { color: '#111214' } },
    ]);
  });
});
