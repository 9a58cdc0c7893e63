import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);

type Estado = typeof import('../estado/atualizacao');
let estado: Estado;
let LinhaAtualizacao: typeof import('../telas/sobre/LinhaAtualizacao').LinhaAtualizacao;
let traduzir: typeof import('../base/idioma').traduzir;

// A fresh store for every test, over the fake shell.
beforeEach(async () => {
  vi.useFakeTimers();
  vi.resetModules();
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
  estado = await import('../estado/atualizacao');
  ({ LinhaAtualizacao } = await import('../telas/sobre/LinhaAtualizacao'));
  ({ traduzir } = await import('../base/idioma'));
});

afterEach(() => vi.useRealTimers());

const quantas = (nome: string) => shell.nomes().filter((n) => n === nome).length;
const passar = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const texto = (t: string, p?: Record<string, unknown>) => screen.getByText(traduzir(t, p));

// A download that the test drives: `emitir` sends progress, `terminar` ends it.
function downloadControlado() {
  let terminar: (erro?: unknown) => void = () => {};
  respostas['plugin:updater|download'] = () =>
    new Promise<null>((ok, falha) => {
      terminar = (erro) => (erro ? falha(erro) : ok(null));
    });
  return {
    emitir: (progresso: unknown) => act(() => shell.emitir('plugin:updater|progress', progresso)),
    terminar: (erro?: unknown) => act(async () => terminar(erro)),
  };
}

describe('the update line through its phases', () => {
  it('a manual check with no update takes at least 600 ms, then says it is the latest', async () => {
    respostas['plugin:updater|check'] = () => null;
    render(<LinhaAtualizacao />);
    expect(texto('As atualizações são baixadas automaticamente.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: traduzir('Verificar atualizações') }));
    expect(texto('Procurando atualizações…')).toBeTruthy();
    expect(screen.getByRole('button', { name: /./ }).hasAttribute('disabled')).toBe(true);
    await passar(599);
    expect(texto('Procurando atualizações…')).toBeTruthy();
    await passar(1);
    expect(texto('Você está na versão mais recente.')).toBeTruthy();
    expect(shell.chamadas.find((c) => c.cmd === 'plugin:updater|check')?.args).toEqual({
      headers: { 'accept-language': 'en-US' },
    });
  });

  it('an update found is downloaded with its progress and waits with its notes', async () => {
    respostas['plugin:updater|check'] = () => ({
      version: '1.1.0',
      body: 'Mais rápido.\n\n  \nMenos memória.',
    });
    const download = downloadControlado();
    render(<LinhaAtualizacao />);
    fireEvent.click(screen.getByRole('button', { name: traduzir('Verificar atualizações') }));
    await passar(600);
    expect(texto('Baixando a versão {versao}…', { versao: '1.1.0' })).toBeTruthy();
    await download.emitir({ event: 'Started', contentLength: 200 });
    await download.emitir({ event: 'Progress', chunkLength: 50 });
    expect(texto('Baixando a versão {versao}… {pct}%', { versao: '1.1.0', pct: 25 })).toBeTruthy();
    await download.emitir({ event: 'Progress', chunkLength: 251 });
    expect(texto('Baixando a versão {versao}… {pct}%', { versao: '1.1.0', pct: 100 })).toBeTruthy();
    await download.emitir({ event: 'Finished' });
    await download.terminar();
    expect(texto('A versão {versao} está pronta para instalar.', { versao: '1.1.0' })).toBeTruthy();
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      'Mais rápido.',
      'Menos memória.',
    ]);
    // A manual check while the update waits does nothing.
    await act(() => estado.procurarAtualizacao(true));
    expect(quantas('plugin:updater|check')).toBe(1);
  });

  it.each([
    ['a failed manual check shows the error', true, 'Não foi possível verificar as atualizações.'],
    [
      'a failed automatic check returns quietly',
      false,
      'As atualizações são baixadas automaticamente.',
    ],
  ])('%s', async (_nome, manual, esperado) => {
    respostas['plugin:updater|check'] = () => {
      throw new Error('sem rede');
    };
    render(<LinhaAtualizacao />);
    await act(async () => {
      const feito = estado.procurarAtualizacao(manual);
      await vi.advanceTimersByTimeAsync(600);
      await feito;
    });
    expect(texto(esperado)).toBeTruthy();
    expect(estado.lerAtualizacao().fase).toBe(manual ? 'erro' : 'ocioso');
  });

  it('a failed download ends in the error line for a manual check', async () => {
    respostas['plugin:updater|check'] = () => ({ version: '1.1.0', body: null });
    const download = downloadControlado();
    render(<LinhaAtualizacao />);
    fireEvent.click(screen.getByRole('button', { name: traduzir('Verificar atualizações') }));
    await passar(600);
    await download.terminar(new Error('assinatura não confere'));
    expect(texto('Não foi possível verificar as atualizações.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: traduzir('Tentar de novo') }));
    expect(texto('Procurando atualizações…')).toBeTruthy();
  });

  async function pronta() {
    respostas['plugin:updater|check'] = () => ({ version: '1.1.0', body: null });
    respostas['plugin:updater|download'] = () => null;
    render(<LinhaAtualizacao />);
    await act(() => estado.procurarAtualizacao(false));
    expect(estado.lerAtualizacao().fase).toBe('pronta');
  }

  it.each([
    ['copies running', () => 2],
    ['the copy count failing', () => Promise.reject(new Error('falhou'))],
    ['a copy count that is no number', () => 'dois'],
  ])('installs nothing with %s, and installs once they end', async (_nome, contagem) => {
    await pronta();
    respostas['copias_rodando'] = contagem;
    const instalar = () =>
      fireEvent.click(screen.getByRole('button', { name: traduzir('Instalar e reiniciar') }));
    await act(async () => instalar());
    expect(
      texto('A versão {versao} está pronta. Instale quando a cópia terminar.', { versao: '1.1.0' }),
    ).toBeTruthy();
    expect(quantas('plugin:updater|install')).toBe(0);
    respostas['copias_rodando'] = () => 0;
    await act(async () => instalar());
    expect(quantas('plugin:updater|install')).toBe(1);
    expect(texto('A versão {versao} está pronta para instalar.', { versao: '1.1.0' })).toBeTruthy();
  });

  it('a failed install shows the error line', async () => {
    await pronta();
    respostas['copias_rodando'] = () => 0;
    respostas['plugin:updater|install'] = () => {
      throw new Error('pasta sem escrita');
    };
    await act(() => estado.instalarAtualizacao());
    expect(texto('Não foi possível verificar as atualizações.')).toBeTruthy();
  });
});

describe('the update schedule', () => {
  it('checks 30 s after start, then every 6 h from the start, never during a download', async () => {
    respostas['plugin:updater|check'] = () => null;
    estado.agendarAtualizacoes();
    await vi.advanceTimersByTimeAsync(29_999);
    expect(quantas('plugin:updater|check')).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(quantas('plugin:updater|check')).toBe(1);
    await vi.advanceTimersByTimeAsync(21_600_000 - 30_000 - 1);
    expect(quantas('plugin:updater|check')).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(quantas('plugin:updater|check')).toBe(2);

    // The next finds an update whose download is still running at the check after it.
    respostas['plugin:updater|check'] = () => ({ version: '1.1.0', body: null });
    respostas['plugin:updater|download'] = () => new Promise(() => {});
    await vi.advanceTimersByTimeAsync(21_600_000);
    expect(quantas('plugin:updater|check')).toBe(3);
    expect(estado.lerAtualizacao().fase).toBe('baixando');
    await vi.advanceTimersByTimeAsync(21_600_000);
    expect(quantas('plugin:updater|check')).toBe(3);
  });
});
