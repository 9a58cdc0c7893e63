// Where the floating lists and menus go, as plain functions of the measured boxes.

export interface Caixa {
  top: number;
  bottom: number;
  left: number;
  width: number;
}

export interface Janela {
  largura: number;
  altura: number;
}

// Kept between a floating box and the window's edge, and between a list and its button.
const MARGEM = 8;
const FOLGA = 6;
const ALTURA_MINIMA_LISTA = 120;

export interface PosicaoLista {
  paraCima: boolean;
  // Downward the list's top, upward its bottom, both from the window's edges.
  top?: number;
  bottom?: number;
  left: number;
  width: number;
  minWidth: number;
  maxHeight: number;
}

export function posicionarLista(
  botao: Caixa,
  lista: { largura: number; altura: number },
  janela: Janela,
  abrirParaCima = false,
): PosicaoLista {
  const abaixo = janela.altura - botao.bottom - MARGEM - FOLGA;
  const acima = botao.top - MARGEM - FOLGA;
  const paraCima =
    (abrirParaCima && lista.altura <= acima) || (lista.altura > abaixo && acima > abaixo);
  const width = Math.max(botao.width, lista.largura);
  const left = Math.max(MARGEM, Math.min(botao.left, janela.largura - width - MARGEM));
  const maxHeight = Math.max(ALTURA_MINIMA_LISTA, paraCima ? acima : abaixo);
  return {
    paraCima,
    ...(paraCima ? { bottom: janela.altura - botao.top + FOLGA } : { top: botao.bottom + FOLGA }),
    left,
    width,
    minWidth: botao.width,
    maxHeight,
  };
}

// A menu drawn at a point moves so that it stays inside the window on every side.
export function posicionarMenu(
  x: number,
  y: number,
  menu: { largura: number; altura: number },
  janela: Janela,
): { left: number; top: number } {
  return {
    left: Math.max(MARGEM, Math.min(x, janela.largura - menu.largura - MARGEM)),
    top: Math.max(MARGEM, Math.min(y, janela.altura - menu.altura - MARGEM)),
  };
}
