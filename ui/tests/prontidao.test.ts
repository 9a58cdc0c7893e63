import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, removerShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);
let sinalizarJanelaPronta: () => Promise<void>;

beforeAll(async () => {
  vi.resetModules();
  ({ sinalizarJanelaPronta } = await import('../base/prontidao'));
});

beforeEach(() => {
  vi.useFakeTimers();
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
  document.documentElement.className = '';
});

afterEach(() => vi.useRealTimers());

async function sinalizar() {
  const feito = sinalizarJanelaPronta();
  await vi.runAllTimersAsync();
  await feito;
}

const alturaDaPagina = () => window.innerHeight * window.devicePixelRatio;
const quantas = (nome: string) => shell.nomes().filter((n) => n === nome).length;

describe('readiness handshake', () => {
  it('calls janela_pronta once, after the size has settled', async () => {
    let pedidos = 0;
    respostas['plugin:window|inner_size'] = () => {
      pedidos += 1;
      return { width: 1040, height: pedidos < 4 ? 300 : alturaDaPagina() + 2 };
    };
    await sinalizar();
    expect(shell.nomes()).toEqual([
      'plugin:window|inner_size',
      'plugin:window|inner_size',
      'plugin:window|inner_size',
      'plugin:window|inner_size',
      'janela_pronta',
    ]);
    expect(document.documentElement.classList.contains('aplicativo')).toBe(true);
    expect(document.documentElement.classList.contains('noframe')).toBe(true);
  });

  it('gives up waiting after half a second and still calls janela_pronta once', async () => {
    respostas['plugin:window|inner_size'] = () => ({ width: 1040, height: alturaDaPagina() + 3 });
    const inicio = Date.now();
    await sinalizar();
    expect(quantas('janela_pronta')).toBe(1);
    const pedidos = quantas('plugin:window|inner_size');
    expect(pedidos).toBeGreaterThan(20);
    expect(pedidos).toBeLessThanOrEqual(Math.ceil(500 / 16) + 1);
    expect(Date.now() - inicio).toBeLessThan(700);
  });

  it('ends the wait at once when the shell cannot tell the size', async () => {
    respostas['plugin:window|inner_size'] = () => {
      throw 'sem janela';
    };
    await sinalizar();
    expect(shell.nomes()).toEqual(['plugin:window|inner_size', 'janela_pronta']);
  });

  it('asks again once when janela_pronta fails', async () => {
    let vezes = 0;
    respostas.janela_pronta = () => {
      vezes += 1;
      if (vezes === 1) throw 'falhou';
    };
    await sinalizar();
    expect(quantas('janela_pronta')).toBe(2);
    expect(quantas('plugin:window|show')).toBe(0);
  });

  it('shows the window itself when janela_pronta keeps failing', async () => {
    respostas.janela_pronta = () => {
      throw 'falhou';
    };
    await sinalizar();
    expect(shell.nomes().slice(-3)).toEqual([
      'janela_pronta',
      'janela_pronta',
      'plugin:window|show',
    ]);
  });

  it('does nothing outside the program', async () => {
    removerShellFalso();
    vi.resetModules();
    const fora = await import('../base/prontidao');
    const feito = fora.sinalizarJanelaPronta();
    await vi.runAllTimersAsync();
    await feito;
    expect(shell.chamadas).toEqual([]);
    expect(document.documentElement.className).toBe('');
  });
});
