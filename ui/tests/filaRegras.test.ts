import { describe, expect, it, vi } from 'vitest';

vi.hoisted(() => localStorage.setItem('velkora.idioma', 'pt'));

import type { LinhaFila } from '../ponte/tipos';
import {
  deslocamentos,
  iniciarArrasto,
  linhasNoArrasto,
  moverArrasto,
  soltarArrasto,
} from '../telas/fila/arrastoFila';
import { botaoGeral, detalheTarefa, podeLimpar, resumoFila } from '../telas/fila/textosFila';

const MiB = 1024 * 1024;

function linha(id: number, estado: LinhaFila['estado'], extra: Partial<LinhaFila> = {}): LinhaFila {
  return {
    id,
    nome: `t${id}`,
    origem: '/o',
    destino: '/d',
    estado,
    bytesTotal: 0,
    arquivosTotal: 0,
    bytesCopiados: 0,
    arquivosCopiados: 0,
    erros: 0,
    conflitos: 0,
    mensagem: null,
    ...extra,
  };
}

const itens = [1, 2, 3, 4].map((id) => linha(id, id === 4 ? 'concluida' : 'naFila'));
const ids = (lista: readonly { id: number }[]) => lista.map((item) => item.id);

// Rows 48 px high, 60 px apart with the gap.
describe('dragging a task', () => {
  it.each([
    ['0.4 of a row down', 2, 24, null],
    ['0.6 of a row down', 2, 36, [1, 3, 2, 4]],
    ['0.6 of a row up', 2, -36, [2, 1, 3, 4]],
    ['far up', 3, -5000, [3, 1, 2, 4]],
    ['far down, the finished task included', 1, 5000, [2, 3, 4, 1]],
  ])('%s', (_caso, id, dy, esperado) => {
    const arrasto = moverArrasto(iniciarArrasto(id, 100, 48, ids(itens)), 100 + dy);
    expect(soltarArrasto(arrasto, itens)).toEqual(esperado);
  });

  it('keeps the row under the pointer and its landing when the list is refreshed mid-drag', () => {
    const noInicio = iniciarArrasto(2, 100, 48, ids(itens));
    // The listing comes back with fresh figures and a task added at the end.
    const refrescada = [...itens.map((i) => ({ ...i, bytesCopiados: 5 })), linha(9, 'naFila')];
    const arrasto = moverArrasto(noInicio, 100 + 70);
    const desenhadas = linhasNoArrasto(arrasto, refrescada);
    expect(ids(desenhadas)).toEqual([1, 3, 2, 4, 9]);
    // Each row drawn at its listed place plus its shift: in the drop's order, the dragged one
    // where it stood at the press (index 1) plus the pointer's travel.
    const posicoes = deslocamentos(arrasto, refrescada).map((d, i) => i * arrasto.altura + d);
    const a = arrasto.altura;
    expect(posicoes).toEqual([0, a + 70, a, 3 * a, 4 * a]);
    expect(soltarArrasto(arrasto, refrescada)).toEqual([1, 3, 2, 4, 9]);
  });

  it('drops from the order a task that went away mid-drag', () => {
    const arrasto = moverArrasto(iniciarArrasto(1, 0, 48, ids(itens)), 5000);
    const semDois = itens.filter((item) => item.id !== 2);
    expect(soltarArrasto(arrasto, semDois)).toEqual([3, 4, 1]);
  });

  it('sends nothing when the drop lands where the row was', () => {
    const arrasto = moverArrasto(moverArrasto(iniciarArrasto(3, 0, 48, ids(itens)), 80), 10);
    expect(soltarArrasto(arrasto, itens)).toBeNull();
  });
});

describe('header buttons', () => {
  it.each([
    ['nothing listed', [], 'Pausar tudo', true, false],
    ['one paused, one waiting', ['pausada', 'naFila'], 'Pausar tudo', false, false],
    ['every active one paused', ['pausada', 'pausada', 'concluida'], 'Retomar tudo', false, true],
    ['only finished ones', ['concluida', 'erro', 'cancelada'], 'Pausar tudo', true, true],
    ['copying', ['copiando'], 'Pausar tudo', false, false],
  ] as const)('%s', (_caso, estados, rotulo, desabilitado, limpar) => {
    const linhas = estados.map((estado, i) => linha(i + 1, estado));
    const botao = botaoGeral(linhas);
    expect(botao).toEqual({ rotulo, desabilitado, pausar: rotulo === 'Pausar tudo' });
    expect(podeLimpar(linhas)).toBe(limpar);
  });
});

describe('detail texts', () => {
  it.each([
    [
      'copying at 10 MB/s',
      linha(1, 'copiando', { bytesTotal: 100 * MiB, bytesCopiados: 40 * MiB }),
      10 * MiB,
      '10 MB/s · 00:06',
    ],
    ['copying at an unknown speed', linha(1, 'copiando', { bytesTotal: 10 }), 0, '0 MB/s · --:--'],
    ['waiting', linha(1, 'naFila', { bytesTotal: 3 * MiB }), 0, '3,0 MB · aguardando'],
    [
      'paused, same unit',
      linha(1, 'pausada', { bytesTotal: 20 * MiB, bytesCopiados: 5 * MiB }),
      0,
      '5,0 / 20,0 MB',
    ],
    [
      'paused, smaller unit',
      linha(1, 'pausada', { bytesTotal: 2 * MiB, bytesCopiados: 512 * 1024 }),
      0,
      '512 KB / 2,0 MB',
    ],
    ['concluded', linha(1, 'concluida', { arquivosCopiados: 12 }), 0, '12 arquivos'],
    [
      'concluded with errors and conflicts',
      linha(1, 'concluida', { arquivosCopiados: 1200, erros: 2, conflitos: 3 }),
      0,
      '1.200 arquivos · 2 erros · 3 conflitos',
    ],
    ['an error with its text', linha(1, 'erro', { mensagem: 'acesso negado' }), 0, 'acesso negado'],
    ['an error without text', linha(1, 'erro'), 0, 'não foi possível começar'],
    ['cancelled', linha(1, 'cancelada', { arquivosCopiados: 7 }), 0, '7 arquivos copiados'],
  ])('%s', (_caso, tarefa, velocidade, esperado) => {
    expect(detalheTarefa(tarefa, velocidade)).toBe(esperado);
  });

  it('footer: the estimate needs a known speed and bytes left', () => {
    const linhas = [
      linha(1, 'copiando', { bytesTotal: 100 * MiB, bytesCopiados: 40 * MiB }),
      linha(2, 'naFila', { bytesTotal: 60 * MiB }),
      linha(3, 'concluida', { bytesTotal: 8 * MiB, bytesCopiados: 8 * MiB }),
    ];
    expect(resumoFila(linhas, new Map())).toEqual({
      tarefas: '3 tarefas',
      total: '168 MB',
      estimativa: null,
    });
    expect(resumoFila(linhas, new Map([[1, 2 * MiB]])).estimativa).toBe('~ 1 min');
    expect(resumoFila([linhas[2]], new Map([[3, MiB]]))).toEqual({
      tarefas: '1 tarefa',
      total: '8,0 MB',
      estimativa: null,
    });
  });
});
