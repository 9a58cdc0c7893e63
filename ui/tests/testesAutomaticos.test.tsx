import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ValorCopia } from '../estado';
import type { UnidadeDto } from '../ponte/tipos';
import { carregarEstado, limparShell, resumo, respostas, shell } from './apoio/copiaFalsa';

const unidade = (serie: string): UnidadeDto => ({
  raiz: `/media/u/${serie}`,
  rotulo: '',
  sistemaArquivos: 'ext4',
  tipo: 'SSD',
  total: 100 * 1024 ** 3,
  livre: 50 * 1024 ** 3,
  removivel: false,
  rede: false,
  sistema: false,
  serie,
});

let copia: () => ValorCopia;

// The layout's hook under the two providers; the layout itself may come and go.
async function montar() {
  const estado = await carregarEstado();
  const { useTestesAutomaticos } = await import('../estado/useTestesAutomaticos');
  let ultima: ValorCopia;
  function Layout() {
    ultima = estado.useCopia();
    useTestesAutomaticos();
    return null;
  }
  function Raiz({ comLayout }: { comLayout: boolean }) {
    return (
      <estado.ProvedorEstado>
        <estado.ProvedorCopia>{comLayout && <Layout />}</estado.ProvedorCopia>
      </estado.ProvedorEstado>
    );
  }
  const montado = render(<Raiz comLayout />);
  copia = () => ultima;
  return { sair: () => montado.rerender(<Raiz comLayout={false} />) };
}

const testados = () =>
  shell.chamadas.filter((c) => c.cmd === 'testar_unidade').map((c) => c.args.serie);

beforeEach(() => {
  limparShell();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  respostas.listar_unidades = () => [unidade('A'), unidade('B')];
  respostas.velocidades_salvas = () => ({});
});

afterEach(() => vi.useRealTimers());

describe('automatic speed tests of the layout', () => {
  it('list the drives only 4 seconds after the layout is mounted, then test them', async () => {
    respostas.testar_unidade = () => ({ leitura: 1, gravacao: 1, quandoMs: 1 });
    await montar();
    await act(() => vi.advanceTimersByTimeAsync(3999));
    expect(shell.nomes()).not.toContain('listar_unidades');
    await act(() => vi.advanceTimersByTimeAsync(1));
    await vi.waitFor(() => expect(testados()).toEqual(['A', 'B']));
  });

  it('never start when the layout goes away first', async () => {
    const { sair } = await montar();
    await act(() => vi.advanceTimersByTimeAsync(2000));
    sair();
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(shell.nomes()).not.toContain('listar_unidades');
  });

  it('stop once the page copy is started, even before its start is answered', async () => {
    let iniciar!: () => void;
    respostas.contar_origens = (args) => (args.caminhos as string[]).map((c) => resumo(c));
    respostas.iniciar_copia = () => new Promise((pronto) => (iniciar = () => pronto(5)));
    respostas.testar_unidade = async () => {
      // While the first drive is measured the user starts a copy.
      await act(async () => {
        await copia().adicionarOrigens(['/home/u/a']);
        copia().definirDestino('/home/u/b');
        void copia().iniciar();
      });
      return { leitura: 1, gravacao: 1, quandoMs: 1 };
    };
    await montar();
    await act(() => vi.advanceTimersByTimeAsync(4000));
    await vi.waitFor(() => expect(shell.nomes()).toContain('iniciar_copia'));
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(testados()).toEqual(['A']);
    iniciar();
  });
});
