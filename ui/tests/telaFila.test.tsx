import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { ComponentType } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LinhaFila } from '../ponte/tipos';
import {
  adiar,
  carregarEstado,
  emitir,
  esvaziar,
  limparShell,
  preparar,
  progresso,
  responder,
  respostas,
  shell,
  type Pagina,
} from './apoio/copiaFalsa';
import type { ValorCopia, ValorEstado } from '../estado';

type Estado = Awaited<ReturnType<typeof carregarEstado>>;
let estado: Estado;
let TelaFila: ComponentType;
let useContagemFila: () => number;

beforeAll(async () => {
  estado = await carregarEstado();
  ({ TelaFila } = await import('../telas/fila/TelaFila'));
  ({ useContagemFila } = await import('../estado/useContagemFila'));
});
beforeEach(limparShell);
afterEach(() => vi.useRealTimers());

function linha(id: number, estadoTarefa: LinhaFila['estado'], extra: Partial<LinhaFila> = {}) {
  return {
    id,
    nome: `Tarefa ${id}`,
    origem: `/o/${id}`,
    destino: '/d',
    estado: estadoTarefa,
    bytesTotal: 100,
    arquivosTotal: 1,
    bytesCopiados: 0,
    arquivosCopiados: 0,
    erros: 0,
    conflitos: 0,
    mensagem: null,
    ...extra,
  } satisfies LinhaFila;
}

const enviados = (cmd: string) => shell.chamadas.filter((c) => c.cmd === cmd).map((c) => c.args);
const nomesNaTela = () =>
  [...document.querySelectorAll('.fila-item .fila-nome')].map((n) => n.textContent);

// Mid-drag the rows keep their places in the document; each is drawn at its place plus its
// shift (rows 48 px high, 60 apart).
const nomesDesenhados = () =>
  [...document.querySelectorAll<HTMLElement>('.fila-lista .fila-item')]
    .map((linha, i) => ({
      nome: linha.querySelector('.fila-nome')?.textContent,
      y: i * 60 + Number(/translateY\((-?[\d.]+)px\)/.exec(linha.style.transform)?.[1] ?? 0),
    }))
    .sort((a, b) => a.y - b.y)
    .map((linha) => linha.nome);

async function montar(Componente: ComponentType = TelaFila): Promise<Pagina> {
  const { ProvedorEstado, ProvedorCopia, useCopia, useEstado } = estado;
  const visto = {} as { copia: ValorCopia; estado: ValorEstado };
  function Espiao() {
    visto.copia = useCopia();
    visto.estado = useEstado();
    return null;
  }
  render(
    <ProvedorEstado>
      <ProvedorCopia>
        <Espiao />
        <Componente />
      </ProvedorCopia>
    </ProvedorEstado>,
  );
  await esvaziar();
  return { copia: () => visto.copia, estado: () => visto.estado };
}

// The screens mount both providers; on a busy machine that takes a while.
describe('queue listing', { timeout: 20_000 }, () => {
  it('lists every 500 ms only while a task copies', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    let lista = [linha(1, 'copiando'), linha(2, 'naFila')];
    respostas.listar_fila = () => lista;
    await montar();
    expect(enviados('listar_fila')).toHaveLength(1);
    await act(async () => vi.advanceTimersByTime(1000));
    await esvaziar();
    expect(enviados('listar_fila')).toHaveLength(3);
    lista = [linha(1, 'concluida'), linha(2, 'naFila')];
    await act(async () => vi.advanceTimersByTime(500));
    await esvaziar();
    const depois = enviados('listar_fila').length;
    await act(async () => vi.advanceTimersByTime(5000));
    await esvaziar();
    expect(enviados('listar_fila')).toHaveLength(depois);
  });

  it('drops a reply older than the one already shown', async () => {
    adiar('listar_fila');
    await montar();
    await emitir('fila-mudou', null);
    // The second listing answers first; the first one's late reply must not bring back its list.
    await responder('listar_fila', [linha(5, 'naFila'), linha(6, 'naFila')], 1);
    await responder('listar_fila', [linha(4, 'naFila')]);
    expect(nomesNaTela()).toEqual(['Tarefa 5', 'Tarefa 6']);
  });

  it('the sidebar count lists at mount and on changes, and never polls', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    respostas.listar_fila = () => [linha(1, 'copiando'), linha(2, 'pausada'), linha(3, 'erro')];
    let contagem = -1;
    function Contador() {
      contagem = useContagemFila();
      return null;
    }
    await montar(Contador);
    expect(contagem).toBe(2);
    await act(async () => vi.advanceTimersByTime(5000));
    await esvaziar();
    expect(enviados('listar_fila')).toHaveLength(1);
    respostas.listar_fila = () => [linha(1, 'concluida')];
    await emitir('fila-mudou', null);
    expect(contagem).toBe(0);
  });
});

describe('queue screen', { timeout: 20_000 }, () => {
  it('pauses or resumes everything by the state mix, and clears the finished ones', async () => {
    respostas.listar_fila = () => [linha(1, 'pausada'), linha(2, 'pausada'), linha(3, 'concluida')];
    await montar();
    fireEvent.click(screen.getByRole('button', { name: 'Retomar tudo' }));
    fireEvent.click(screen.getByRole('button', { name: 'Limpar concluídas' }));
    fireEvent.click(screen.getAllByRole('button', { name: 'Retomar' })[0]);
    fireEvent.click(screen.getAllByRole('button', { name: 'Remover' })[2]);
    await esvaziar();
    expect(enviados('pausar_tudo')).toEqual([{ pausar: false }]);
    expect(enviados('limpar_concluidas')).toHaveLength(1);
    expect(enviados('pausar_tarefa')).toEqual([{ id: 1, pausar: false }]);
    expect(enviados('remover_da_fila')).toEqual([{ id: 3 }]);
  });

  it('shows the empty block only when the page has no copy of its own', async () => {
    respostas.listar_fila = () => [];
    await montar();
    expect(screen.getByText('Nenhuma tarefa na fila')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Pausar tudo' }).hasAttribute('disabled')).toBe(true);
  });
});

describe('the page copy on the queue screen', { timeout: 20_000 }, () => {
  it('stands alone over an empty queue, with its live figures, and leads back to it', async () => {
    respostas.listar_fila = () => [];
    respostas.iniciar_copia = () => 9;
    const pagina = await montar();
    await preparar(pagina);
    await act(() => pagina.copia().iniciar());
    act(() => pagina.estado().irPara('fila'));
    const MiB = 1 << 20;
    await emitir(
      'copia-progresso',
      progresso(9, { bytesEncontrados: 100 * MiB, bytesCopiados: 40 * MiB, velocidade: 10 * MiB }),
    );
    const cartao = screen.getByTitle('Voltar para a cópia em andamento');
    expect(within(cartao).getByText('Copiando')).toBeTruthy();
    expect(within(cartao).getByText('40% · 10 MB/s · 00:06')).toBeTruthy();
    expect(screen.queryByText('Nenhuma tarefa na fila')).toBeNull();
    fireEvent.click(within(cartao).getByRole('button', { name: 'Pausar' }));
    await esvaziar();
    expect(enviados('pausar_copia')).toEqual([{ id: 9 }]);
    expect(pagina.estado().tela).toBe('fila');
    fireEvent.keyDown(cartao, { key: 'Enter' });
    expect(pagina.estado().tela).toBe('copiando');
  });
});

describe('dragging on the screen', { timeout: 20_000 }, () => {
  beforeEach(() => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
      height: 48,
    } as DOMRect);
  });

  const alca = (nome: string) => screen.getByRole('button', { name: `Arrastar ${nome}` });

  it.each([
    ['released far down', 'pointerUp', 5000, [[2, 3, 1]]],
    ['released 0.4 row away', 'pointerUp', 24, []],
    ['a cancelled pointer', 'pointerCancel', 5000, []],
  ] as const)('%s', async (_caso, fim, dy, esperado) => {
    respostas.listar_fila = () => [linha(1, 'naFila'), linha(2, 'concluida'), linha(3, 'erro')];
    await montar();
    fireEvent.pointerDown(alca('Tarefa 1'), { button: 0, clientY: 100, pointerId: 1 });
    fireEvent.pointerMove(alca('Tarefa 1'), { clientY: 100 + dy, pointerId: 1 });
    fireEvent[fim](alca('Tarefa 1'), { clientY: 100 + dy, pointerId: 1 });
    await esvaziar();
    expect(enviados('reordenar_fila').map((a) => a.ids)).toEqual(esperado);
    expect(nomesNaTela()).toEqual(
      esperado.length ? ['Tarefa 2', 'Tarefa 3', 'Tarefa 1'] : ['Tarefa 1', 'Tarefa 2', 'Tarefa 3'],
    );
  });

  it('follows the pointer off the handle, the row kept in its place and drawn over the screen', async () => {
    respostas.listar_fila = () => [linha(1, 'naFila'), linha(2, 'naFila'), linha(3, 'naFila')];
    await montar();
    const segurada = alca('Tarefa 1');
    fireEvent.pointerDown(segurada, { button: 0, clientX: 20, clientY: 100, pointerId: 1 });
    // Drifting sideways and past the last row: the events reach whatever is under the pointer.
    fireEvent.pointerMove(document.body, { clientX: 110, clientY: 5000, pointerId: 1 });
    const lista = document.querySelector('.fila-lista')!;
    expect(lista.firstElementChild?.contains(segurada)).toBe(true);
    expect(nomesDesenhados()).toEqual(['Tarefa 2', 'Tarefa 3', 'Tarefa 1']);
    const flutuante = document.querySelector('.fila-flutuante');
    expect(flutuante?.parentElement).toBe(document.body);
    expect(flutuante?.textContent).toContain('Tarefa 1');
    fireEvent.pointerUp(document.body, { clientX: 110, clientY: 5000, pointerId: 1 });
    await esvaziar();
    expect(enviados('reordenar_fila')).toEqual([{ ids: [2, 3, 1] }]);
    expect(document.querySelector('.fila-flutuante')).toBeNull();
    expect(nomesNaTela()).toEqual(['Tarefa 2', 'Tarefa 3', 'Tarefa 1']);
  });

  it('leaves out of the drop a task removed while dragging', async () => {
    respostas.listar_fila = () => [linha(1, 'naFila'), linha(2, 'naFila'), linha(3, 'naFila')];
    await montar();
    fireEvent.pointerDown(alca('Tarefa 3'), { button: 0, clientY: 300, pointerId: 1 });
    fireEvent.pointerMove(alca('Tarefa 3'), { clientY: -500, pointerId: 1 });
    respostas.listar_fila = () => [linha(1, 'naFila'), linha(3, 'naFila')];
    await emitir('fila-mudou', null);
    expect(nomesDesenhados()).toEqual(['Tarefa 3', 'Tarefa 1']);
    fireEvent.pointerUp(alca('Tarefa 3'), { clientY: -500, pointerId: 1 });
    await esvaziar();
    expect(enviados('reordenar_fila')).toEqual([{ ids: [3, 1] }]);
  });
});
