import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Selecao } from '../kit';
import { posicionarLista, posicionarMenu } from '../kit/posicionamento';

const janela = { largura: 800, altura: 600 };
const botao = (top: number, left = 100, width = 200) => ({ top, bottom: top + 40, left, width });

describe('drop-down placement', () => {
  it.each([
    {
      caso: 'room below: downward, 6 px under the button',
      botao: botao(100),
      lista: 200,
      paraCima: false,
      esperado: { top: 146, maxHeight: 446 },
    },
    {
      caso: 'at the bottom of the window: upward, 6 px above the button',
      botao: botao(500),
      lista: 200,
      paraCima: false,
      esperado: { bottom: 106, maxHeight: 486 },
    },
    {
      caso: 'asked upward and it fits above, though there is room below',
      botao: botao(300),
      lista: 200,
      paraCima: true,
      esperado: { bottom: 306, maxHeight: 286 },
    },
    {
      caso: 'asked upward but it does not fit above',
      botao: botao(150),
      lista: 200,
      paraCima: true,
      esperado: { top: 196, maxHeight: 396 },
    },
    {
      caso: 'too tall both ways, more room below',
      botao: botao(250),
      lista: 1000,
      paraCima: false,
      esperado: { top: 296, maxHeight: 296 },
    },
    {
      caso: 'too tall both ways, more room above',
      botao: botao(320),
      lista: 1000,
      paraCima: false,
      esperado: { bottom: 286, maxHeight: 306 },
    },
  ])('$caso', ({ botao: caixa, lista, paraCima, esperado }) => {
    const posicao = posicionarLista(caixa, { largura: 150, altura: lista }, janela, paraCima);
    const { top, bottom, maxHeight } = posicao;
    expect({ top, bottom, maxHeight }).toEqual({ top: undefined, bottom: undefined, ...esperado });
    expect(posicao.paraCima).toBe(esperado.bottom !== undefined);
  });

  it('never gets shorter than 120 px in a small window', () => {
    const posicao = posicionarLista(
      botao(80),
      { largura: 100, altura: 300 },
      { largura: 400, altura: 200 },
    );
    expect(posicao).toMatchObject({ paraCima: false, maxHeight: 120 });
  });

  it.each([
    ['as wide as the button when narrower', 100, 150, 100, 150],
    ['its own width when wider, kept 8 px from the right edge', 700, 300, 492, 300],
    ['kept 8 px from the left edge', 2, 150, 8, 150],
  ])('%s', (_caso, left, larguraLista, esquerda, largura) => {
    const posicao = posicionarLista(
      botao(100, left, 150),
      { largura: larguraLista, altura: 100 },
      janela,
    );
    expect([posicao.left, posicao.width, posicao.minWidth]).toEqual([esquerda, largura, 150]);
  });

  it.each([
    ['inside the window', 100, 100, [100, 100]],
    ['past the right and bottom edges', 790, 590, [800 - 220 - 8, 600 - 90 - 8]],
    ['past the left and top edges', -20, 3, [8, 8]],
  ])('a context menu %s', (_caso, x, y, esperado) => {
    const { left, top } = posicionarMenu(x, y, { largura: 220, altura: 90 }, janela);
    expect([left, top]).toEqual(esperado);
  });
});

const opcoes = [
  { valor: 1, rotulo: 'Um' },
  { valor: 2, rotulo: 'Dois', descricao: 'o segundo', icone: 'copiar' },
  { valor: 3, rotulo: 'Três' },
];

function desenhar(valor = 2, extra: Partial<Parameters<typeof Selecao<number>>[0]> = {}) {
  const aoMudar = vi.fn();
  render(<Selecao opcoes={opcoes} valor={valor} aoMudar={aoMudar} rotulo="Número" {...extra} />);
  const botaoSelecao = screen.getByRole('button', {
    name: new RegExp(`^${extra.rotuloAcessivel ?? 'Número'}(, |$)`),
  });
  return { aoMudar, botao: botaoSelecao };
}

const destacada = () => document.querySelector('.selecao-opcao.foco')?.textContent;

describe('Selecao', () => {
  it('shows the label and the current option, announcing a list box', () => {
    const { botao: b } = desenhar(2, { rotuloAcessivel: 'Escolha' });
    expect(b.textContent).toBe('NúmeroDois');
    expect(b.className).toBe('selecao-botao selecao-com-rotulo');
    expect([b.getAttribute('aria-haspopup'), b.getAttribute('aria-expanded')]).toEqual([
      'listbox',
      'false',
    ]);
  });

  it.each([
    ['its label and value', { rotulo: 'Número' }, 'Número, Dois'],
    [
      'a name of its own before what it shows',
      { rotuloAcessivel: 'Escolha' },
      'Escolha, Número, Dois',
    ],
    [
      'a name of its own and the value alone',
      { rotulo: undefined, rotuloAcessivel: 'Escolha' },
      'Escolha, Dois',
    ],
  ])('is named by %s, the texts it shows included', (_caso, extra, nome) => {
    const { botao: b } = desenhar(2, extra);
    expect(b.getAttribute('aria-label')).toBe(nome);
  });

  it('renders the open list into the body, placed, with the current option selected', () => {
    const { botao: b } = desenhar(2);
    fireEvent.click(b);
    const lista = screen.getByRole('listbox');
    expect(lista.parentElement).toBe(document.body);
    expect(lista.style.position).toBe('fixed');
    expect(lista.style.visibility).toBe('');
    expect(screen.getByRole('option', { selected: true }).textContent).toBe('Doiso segundo');
    expect(b.getAttribute('aria-expanded')).toBe('true');
  });

  it('moves the highlight with the arrows, stopping at the ends, and picks with Enter', () => {
    const { botao: b, aoMudar } = desenhar(2);
    fireEvent.keyDown(b, { key: 'ArrowDown' });
    expect(destacada()).toBe('Doiso segundo');
    const passos: [string, string][] = [
      ['ArrowDown', 'Três'],
      ['ArrowDown', 'Três'],
      ['ArrowUp', 'Doiso segundo'],
      ['ArrowUp', 'Um'],
      ['ArrowUp', 'Um'],
    ];
    for (const [key, esperado] of passos) {
      fireEvent.keyDown(b, { key });
      expect(destacada(), key).toBe(esperado);
    }
    fireEvent.keyDown(b, { key: 'Enter' });
    expect(aoMudar).toHaveBeenCalledWith(1);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('highlights the first option when none matches, and a click picks', () => {
    const { botao: b, aoMudar } = desenhar(9);
    fireEvent.keyDown(b, { key: ' ' });
    expect(destacada()).toBe('Um');
    fireEvent.mouseEnter(screen.getByText('Três').closest('[role=option]')!);
    expect(destacada()).toBe('Três');
    fireEvent.click(screen.getByText('Três'));
    expect(aoMudar).toHaveBeenCalledWith(3);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it.each([
    ['Escape', (b: HTMLElement) => fireEvent.keyDown(b, { key: 'Escape' })],
    ['Tab', (b: HTMLElement) => fireEvent.keyDown(b, { key: 'Tab' })],
    ['a click on the button', (b: HTMLElement) => fireEvent.click(b)],
    ['a press outside', () => fireEvent.mouseDown(document.body)],
    ['the window losing focus', () => fireEvent.blur(window)],
    ['a window resize', () => fireEvent(window, new Event('resize'))],
    ['a scroll outside the list', () => fireEvent.scroll(document)],
  ])('closes without picking on %s', (_caso, acao) => {
    const { botao: b, aoMudar } = desenhar(2);
    fireEvent.click(b);
    act(() => acao(b));
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(aoMudar).not.toHaveBeenCalled();
  });

  it('stays open on a scroll or a press inside the list', () => {
    const { botao: b } = desenhar(2);
    fireEvent.click(b);
    fireEvent.scroll(screen.getByRole('listbox'));
    fireEvent.mouseDown(screen.getByText('Um'));
    expect(screen.getByRole('listbox')).toBeTruthy();
  });

  it('opens upward at the bottom of the window when asked and the list fits above', () => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue(
      DOMRect.fromRect({ x: 100, y: 500, width: 200, height: 40 }),
    );
    const { botao: b } = desenhar(2, { abrirParaCima: true });
    fireEvent.click(b);
    const lista = screen.getByRole('listbox');
    expect([lista.style.top, lista.style.bottom]).toEqual([
      '',
      `${window.innerHeight - 500 + 6}px`,
    ]);
  });
});
