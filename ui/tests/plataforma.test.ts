import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { desativarPadroesNavegador, marcarPlataforma, modoTeclado } from '../base/plataforma';

beforeAll(() => {
  desativarPadroesNavegador();
  modoTeclado();
});

afterEach(() => {
  document.documentElement.className = '';
  document.body.replaceChildren();
});

const tecla = (key: string, mods: Partial<KeyboardEventInit> = {}) => {
  const evento = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mods });
  document.body.dispatchEvent(evento);
  return evento.defaultPrevented;
};

describe('browser defaults', () => {
  const casos: [string, Partial<KeyboardEventInit>, boolean][] = [
    ['r', { ctrlKey: true }, true],
    ['R', { ctrlKey: true, shiftKey: true }, true],
    ['r', { ctrlKey: true, altKey: true }, false],
    ['p', { ctrlKey: true }, true],
    ['F', { ctrlKey: true }, true],
    ['u', { ctrlKey: true }, true],
    ['s', { ctrlKey: true }, true],
    ['j', { ctrlKey: true }, true],
    ['h', { ctrlKey: true }, true],
    ['g', { ctrlKey: true }, true],
    ['c', { ctrlKey: true }, false],
    ['v', { ctrlKey: true }, false],
    ['r', {}, false],
  ];
  it.each(casos)('Ctrl shortcut %s %o swallowed: %s', (key, mods, engolida) => {
    expect(tecla(key, mods)).toBe(engolida);
  });

  it.each([
    ['s', { ctrlKey: true, shiftKey: true }],
    ['p', { ctrlKey: true }],
    ['f', { ctrlKey: true }],
  ])('cancels the browser action of %s %o but lets the page see the key', (key, mods) => {
    const daPagina = vi.fn((evento: KeyboardEvent) => evento.defaultPrevented);
    const botao = document.body.appendChild(document.createElement('button'));
    botao.addEventListener('keydown', daPagina);
    const evento = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mods });
    botao.dispatchEvent(evento);
    expect(evento.defaultPrevented).toBe(true);
    expect(daPagina).toHaveBeenCalledTimes(1);
  });

  it('cancels the built-in context menu but lets the page see it', () => {
    const daPagina = vi.fn();
    document.body.addEventListener('contextmenu', daPagina);
    const evento = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.body.dispatchEvent(evento);
    expect(evento.defaultPrevented).toBe(true);
    expect(daPagina).toHaveBeenCalledTimes(1);
  });

  it('turns autofill off on fields added later, keeping an explicit choice', async () => {
    const bloco = document.createElement('div');
    bloco.innerHTML =
      '<input id="a"><textarea id="b"></textarea><input id="c" autocomplete="email">';
    const solto = document.createElement('input');
    document.body.append(bloco, solto);
    await Promise.resolve();
    expect(document.getElementById('a')!.getAttribute('autocomplete')).toBe('off');
    expect(document.getElementById('b')!.getAttribute('autocomplete')).toBe('off');
    expect(document.getElementById('c')!.getAttribute('autocomplete')).toBe('email');
    expect(solto.getAttribute('autocomplete')).toBe('off');
  });

  it('marks keyboard use until the next pointer press', () => {
    tecla('Tab');
    expect(document.documentElement.classList.contains('teclado')).toBe(true);
    document.body.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    expect(document.documentElement.classList.contains('teclado')).toBe(false);
  });
});

describe('platform classes', () => {
  function plataforma(nome: string, agente?: object) {
    vi.spyOn(navigator, 'platform', 'get').mockReturnValue(nome);
    Object.defineProperty(navigator, 'userAgentData', { value: agente, configurable: true });
  }
  const classes = () => [...document.documentElement.classList].sort();
  const windows = (versao: string | undefined) => ({
    platform: 'Windows',
    getHighEntropyValues: async () => (versao === undefined ? {} : { platformVersion: versao }),
  });

  it.each([
    ['Linux x86_64', undefined, ['aplicativo', 'noframe']],
    ['Win32', windows('15.0.0'), ['aplicativo', 'win11']],
    ['Win32', windows('13.0.0'), ['aplicativo', 'win11']],
    ['Win32', windows('10.0.0'), ['aplicativo']],
    ['Win32', windows(undefined), ['aplicativo']],
    ['Win32', undefined, ['aplicativo']],
    [
      'Win32',
      {
        platform: 'Windows',
        getHighEntropyValues: () => Promise.reject(new Error('no')),
      },
      ['aplicativo'],
    ],
  ])('%s %o', async (nome, agente, esperadas) => {
    plataforma(nome, agente);
    await marcarPlataforma();
    expect(classes()).toEqual(esperadas);
  });
});
