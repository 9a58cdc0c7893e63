import { fireEvent, screen, within } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Relatorio } from '../ponte/tipos';
import {
  carregar,
  copiaFalsa,
  enviados,
  esvaziar,
  limpar,
  montar,
  relatorio,
  respostas,
} from './apoio/telaCopia';

let TelaConcluido: typeof import('../telas/relatorio/TelaConcluido').TelaConcluido;
let SubtituloCopia: typeof import('../telas/progresso/SubtituloCopia').SubtituloCopia;
beforeAll(async () => {
  ({ TelaConcluido, SubtituloCopia } = await carregar(async () => ({
    ...(await import('../telas/relatorio/TelaConcluido')),
    ...(await import('../telas/progresso/SubtituloCopia')),
  })));
});
beforeEach(limpar);

const erro = (n: number, destino: string | null = `/d/e${n}.txt`) => ({
  caminho: `/o/e${n}.txt`,
  destino,
  mensagem: 'acesso negado',
});
const conflito = {
  origem: '/o/c.txt',
  destino: '/d/c.txt',
  tamanhoOrigem: 1,
  tamanhoDestino: 2,
  escritaOrigem: 0,
  escritaDestino: 0,
};

const abas = () => screen.getAllByRole('tab').map((t) => t.textContent);
const abaAtiva = () =>
  screen.getAllByRole('tab').find((t) => t.getAttribute('aria-selected') === 'true')?.textContent;

describe('report tabs', () => {
  it.each<[string, Partial<Relatorio>, string[], string]>([
    [
      'errors and conflicts',
      { totalErros: 1, erros: [erro(1)], totalConflitos: 1, conflitos: [conflito] },
      ['Erros (1)', 'Conflitos (1)', 'Pulados (0)', 'Substituídos (0)'],
      'Erros (1)',
    ],
    [
      'only skipped files',
      { totalPulados: 1, pulados: [{ caminho: '/o/a/b.txt', motivo: 'identico' }] },
      ['Erros (0)', 'Pulados (1)', 'Substituídos (0)'],
      'Pulados (1)',
    ],
    ['a clean copy', {}, ['Erros (0)', 'Pulados (0)', 'Substituídos (0)'], 'Substituídos (0)'],
  ])('%s', (_caso, extra, esperadas, ativa) => {
    montar(copiaFalsa({ relatorio: relatorio(1, extra) }), <TelaConcluido />);
    expect(abas()).toEqual(esperadas);
    expect(abaAtiva()).toBe(ativa);
  });

  it.each<[number, string]>([
    [1, '1 arquivo já existia no destino e espera sua decisão.'],
    [2, '2 arquivos já existiam no destino e esperam sua decisão.'],
  ])('counts %i pending conflict in the right number', (total, texto) => {
    const conflitos = Array.from({ length: total }, (_, i) => ({
      ...conflito,
      destino: `/d/c${i}.txt`,
    }));
    montar(
      copiaFalsa({ relatorio: relatorio(1, { totalConflitos: total, conflitos }) }),
      <TelaConcluido />,
    );
    fireEvent.click(screen.getByRole('tab', { name: `Conflitos (${total})` }));
    expect(screen.getByText(texto)).toBeTruthy();
  });

  it('shows the skip reason', () => {
    montar(
      copiaFalsa({
        relatorio: relatorio(1, {
          totalPulados: 1,
          pulados: [{ caminho: '/o/a/b.txt', motivo: 'jaExistia' }],
        }),
      }),
      <TelaConcluido />,
    );
    expect(screen.getByText('a/b.txt')).toBeTruthy();
    expect(screen.getByText('já existia no destino')).toBeTruthy();
  });

  it('caps the list and says how many the export holds', () => {
    const erros = Array.from({ length: 1000 }, (_, i) => erro(i, null));
    montar(copiaFalsa({ relatorio: relatorio(1, { totalErros: 1500, erros }) }), <TelaConcluido />);
    expect(screen.getAllByText('acesso negado')).toHaveLength(1000);
    expect(
      screen.getByText('Mostrando 1.000 de 1.500. O relatório exportado tem todos.'),
    ).toBeTruthy();
  });

  it('a retry that succeeds keeps the errors tab; one that fails says why', async () => {
    const antes = relatorio(1, {
      totalErros: 2,
      erros: [erro(1), erro(2)],
      totalPulados: 1,
      pulados: [{ caminho: '/p', motivo: 'filtro' }],
    });
    let copia = copiaFalsa({ relatorio: antes });
    const tela = montar(copia, <TelaConcluido />);
    const linha = screen.getByText('o/e1.txt').closest('.vk-linha') as HTMLElement;
    fireEvent.click(within(linha).getByRole('button', { name: 'Tentar de novo' }));
    expect(copia.tentarNovamente).toHaveBeenCalledWith('/o/e1.txt', '/d/e1.txt');
    await esvaziar();
    copia = copiaFalsa({
      relatorio: { ...antes, totalErros: 1, erros: [erro(2)] },
      tentarNovamente: vi.fn(async () => {
        throw 'relatório indisponível';
      }),
    });
    tela.trocar(copia);
    expect(abaAtiva()).toBe('Erros (1)');
    expect(screen.queryByText('o/e1.txt')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Tentar de novo' }));
    await esvaziar();
    expect(screen.getByRole('alert').textContent).toBe('relatório indisponível');
    expect(screen.getByRole('button', { name: 'Tentar de novo' })).toHaveProperty(
      'disabled',
      false,
    );
  });
});

describe('outcome headline', () => {
  const pendentes = (n: number) => ({
    totalConflitos: n,
    conflitos: Array.from({ length: n }, (_, i) => ({ ...conflito, destino: `/d/c${i}.txt` })),
  });
  it.each<[string, Partial<Relatorio>, string, boolean, string]>([
    ['a clean copy', {}, 'Cópia concluída', true, 'Concluído'],
    [
      'one pending conflict',
      pendentes(1),
      '1 arquivo espera sua decisão',
      false,
      'Aguardando decisão',
    ],
    [
      'pending conflicts beside errors',
      { ...pendentes(3), totalErros: 1, erros: [erro(1)] },
      '3 arquivos esperam sua decisão',
      false,
      'Aguardando decisão',
    ],
    ['errors only', { totalErros: 2 }, 'Cópia concluída com 2 erros', false, 'Concluído'],
    [
      'cancelled with conflicts',
      { ...pendentes(2), cancelada: true },
      'Cópia cancelada',
      false,
      'Cancelado',
    ],
  ])('%s', (_caso, extra, titulo, limpo, barra) => {
    const copia = copiaFalsa({ relatorio: relatorio(1, extra) });
    const { container } = montar(
      copia,
      <>
        <TelaConcluido />
        <span data-testid="barra">
          <SubtituloCopia tela="concluido" />
        </span>
      </>,
    );
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(titulo);
    expect(container.querySelector('.vk-selo-ok') !== null).toBe(limpo);
    expect(screen.getByTestId('barra').textContent).toBe(barra);
  });

  it.each<[string, boolean, boolean, boolean]>([
    ['a finished copy with the conflicts at hand', false, true, true],
    ['a cancelled copy', true, true, false],
    ['conflicts the page no longer holds', false, false, false],
  ])('offers "Resolver" for %s: %s', (_caso, cancelada, naPagina, oferece) => {
    const lista = pendentes(2);
    montar(
      copiaFalsa({
        relatorio: relatorio(1, { ...lista, cancelada }),
        conflitos: naPagina ? lista.conflitos : [],
      }),
      <TelaConcluido />,
    );
    fireEvent.click(screen.getByRole('tab', { name: 'Conflitos (2)' }));
    expect(screen.queryByRole('button', { name: 'Resolver' }) !== null).toBe(oferece);
  });
});

describe('report export', () => {
  it.each<[string, () => unknown, () => unknown, Record<string, unknown>[], string | null]>([
    [
      'a chosen file is written',
      () => '/tmp/r.csv',
      () => null,
      [{ id: 9, caminho: '/tmp/r.csv' }],
      null,
    ],
    ['a cancelled dialog does nothing', () => null, () => null, [], null],
    [
      'a failed write is shown',
      () => '/tmp/r.csv',
      () => {
        throw 'Permission denied (os error 13)';
      },
      [{ id: 9, caminho: '/tmp/r.csv' }],
      'Permission denied (os error 13)',
    ],
  ])('%s', async (_caso, salvar, exportar, enviadosEsperados, falha) => {
    respostas['plugin:dialog|save'] = salvar;
    respostas.exportar_relatorio = exportar;
    montar(copiaFalsa({ relatorio: relatorio(9) }), <TelaConcluido />);
    fireEvent.click(screen.getByRole('button', { name: 'Exportar relatório' }));
    await esvaziar();
    expect(enviados('plugin:dialog|save')).toEqual([
      {
        title: 'Exportar relatório',
        defaultPath: 'relatorio-velkora-copy.csv',
        filters: [{ name: 'Planilha CSV', extensions: ['csv'] }],
      },
    ]);
    expect(enviados('exportar_relatorio')).toEqual(enviadosEsperados);
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(falha);
  });
});
