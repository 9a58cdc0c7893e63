import { fireEvent, screen } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Conflito, EventoProgresso } from '../ponte/tipos';
import { carregar, copiaFalsa, limpar, montar } from './apoio/telaCopia';

type Telas = {
  TelaCopiando: typeof import('../telas/progresso/TelaCopiando').TelaCopiando;
  DialogoConflito: typeof import('../telas/copia/DialogoConflito').DialogoConflito;
  JanelaMini: typeof import('../telas/mini/JanelaMini').JanelaMini;
};
let t: Telas;
beforeAll(async () => {
  t = await carregar(async () => ({
    ...(await import('../telas/progresso/TelaCopiando')),
    ...(await import('../telas/copia/DialogoConflito')),
    ...(await import('../telas/mini/JanelaMini')),
  }));
});
beforeEach(limpar);

const MiB = 1024 * 1024;
const progresso = (extra: Partial<EventoProgresso> = {}): EventoProgresso => ({
  id: 7,
  arquivosEncontrados: 10,
  bytesEncontrados: 0,
  enumeracaoConcluida: true,
  arquivosCopiados: 2,
  bytesCopiados: 0,
  arquivosPulados: 1,
  bytesSemCopia: 0,
  conflitos: 0,
  erros: 0,
  velocidade: 0,
  decorridoMs: 5000,
  pausado: false,
  arquivoAtual: null,
  desconectada: null,
  ...extra,
});

const metrica = (rotulo: string) =>
  screen.getByText(rotulo).closest('.metrica')?.querySelector('.metrica-valor')?.textContent;

describe('progress screen', () => {
  it('before the first event', () => {
    montar(copiaFalsa(), <t.TelaCopiando />);
    expect(document.querySelector('.cp-percentual')?.textContent).toBe('0%Começando…');
    expect(metrica('Restante')).toBe('--:--');
    expect(screen.queryByText('Pulados')).toBeNull();
    expect(screen.getByText('Procurando arquivos…')).toBeTruthy();
  });

  it.each<[string, Partial<EventoProgresso>, number, string, string]>([
    [
      'one unit for both sizes',
      { bytesCopiados: 1.5 * 1024 * MiB, velocidade: 100 * MiB },
      3.2 * 1024 * MiB,
      '1,50 / 3,20 GB',
      '00:17',
    ],
    [
      'two units',
      { bytesCopiados: 800 * MiB, velocidade: 0 },
      1.2 * 1024 * MiB,
      '800 MB / 1,20 GB',
      '--:--',
    ],
    [
      'found more than counted',
      { bytesCopiados: 100, bytesEncontrados: 400, velocidade: 100 },
      100,
      '100 / 400 B',
      '00:03',
    ],
    ['paused', { bytesCopiados: 100, pausado: true, velocidade: 100 }, 400, '100 / 400 B', '--:--'],
  ])('%s', (_caso, extra, totalBytes, transferido, restante) => {
    const copia = copiaFalsa({ progresso: progresso(extra) });
    copia.ativa = { ...copia.ativa!, totalBytes };
    montar(copia, <t.TelaCopiando />);
    expect(metrica('Transferido')).toBe(transferido);
    expect(metrica('Restante')).toBe(restante);
    expect(metrica('Arquivos')).toBe('3 / 10');
  });

  it('tells of a lost drive and waits for it', () => {
    montar(
      copiaFalsa({ progresso: progresso({ desconectada: '/media/ana/X' }) }),
      <t.TelaCopiando />,
    );
    expect(screen.getByRole('alert').textContent).toContain(
      'A unidade /media/ana/X foi desconectada.',
    );
    expect(document.querySelector('.cp-estado')?.textContent).toBe('Aguardando /media/ana/X');
  });

  it('asks before cancelling', () => {
    const copia = copiaFalsa({ progresso: progresso() });
    montar(copia, <t.TelaCopiando />);
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(screen.getByRole('dialog').textContent).toContain('2 de 10 arquivos já foram copiados.');
    fireEvent.click(screen.getByRole('button', { name: 'Continuar copiando' }));
    expect(copia.cancelar).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar cópia' }));
    expect(copia.cancelar).toHaveBeenCalledTimes(1);
  });
});

const conflito = (nome: string, escritaOrigem = 2, escritaDestino = 1): Conflito => ({
  origem: `/home/ana/${nome}`,
  destino: `/media/ana/Backup/${nome}`,
  tamanhoOrigem: 10,
  tamanhoDestino: 20,
  escritaOrigem,
  escritaDestino,
});

describe('conflict dialog', () => {
  it('opens from the chip on the first conflict, the newer side marked', () => {
    montar(copiaFalsa({ conflitos: [conflito('a.txt'), conflito('b')] }), <t.TelaCopiando />);
    fireEvent.click(screen.getByRole('button', { name: '2 conflitos aguardando' }));
    const dialogo = screen.getByRole('dialog');
    expect(dialogo.textContent).toContain('Este arquivo já existe no destino');
    expect(dialogo.textContent).toContain('Backup/a.txt');
    expect(dialogo.textContent).toContain('a (2).txt');
    const selos = [...dialogo.querySelectorAll('.selo-destaque')];
    expect(selos).toHaveLength(1);
    expect(selos[0].closest('.cf-lado')?.textContent).toContain('Origem');
  });

  it.each([
    ['ticked, every pending conflict', true, [], false],
    ['not ticked, this one only', false, ['/media/ana/Backup/a.txt'], true],
  ])('with three pending: %s', (_caso, marcar, destinos, continuaAberto) => {
    const copia = copiaFalsa({ conflitos: [conflito('a.txt'), conflito('b'), conflito('c')] });
    const aoFechar = () => {
      fechado = true;
    };
    let fechado = false;
    montar(copia, <t.DialogoConflito aberto aoFechar={aoFechar} />);
    expect(screen.getByText(/Aplicar aos próximos/).textContent).toBe(
      'Aplicar aos próximos 2 conflitos',
    );
    if (marcar) fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: /^Pular/ }));
    expect(copia.resolver).toHaveBeenCalledWith(destinos, 'pular');
    expect(fechado).toBe(!continuaAberto);
  });

  it.each<[string, number, number, boolean]>([
    ['in the same minute show their seconds', 40_000, 0, true],
    ['in other minutes show none', 120_000, 0, false],
    ['that are equal show none', 0, 0, false],
  ])('times %s', (_caso, origem, destino, segundos) => {
    const minuto = new Date(2026, 2, 2, 4, 1, 10).getTime();
    montar(
      copiaFalsa({ conflitos: [conflito('a.txt', minuto + origem, minuto + destino)] }),
      <t.DialogoConflito aberto aoFechar={() => {}} />,
    );
    const horas = [...screen.getByRole('dialog').querySelectorAll('.cf-dados dd:last-of-type')].map(
      (dd) => /\d\d:\d\d(:\d\d)?$/.exec(dd.textContent ?? '')?.[0],
    );
    expect(horas).toEqual(
      segundos ? ['04:01:50', '04:01:10'] : origem ? ['04:03', '04:01'] : ['04:01', '04:01'],
    );
  });

  it('equal times mark neither side; nothing shows without conflicts', () => {
    const tela = montar(
      copiaFalsa({ conflitos: [conflito('x', 5, 5)] }),
      <t.DialogoConflito aberto aoFechar={() => {}} />,
    );
    expect(document.querySelectorAll('.selo-destaque')).toHaveLength(0);
    expect(screen.queryByText(/Aplicar aos próximos/)).toBeNull();
    tela.trocar(copiaFalsa({ conflitos: [] }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('a resolution the backend rejects', () => {
  it.each([
    ['the last conflict, the dialog closed on it', 1, false, false],
    ['every pending one, ticked', 3, true, false],
    ['one of several, the dialog still open', 3, false, true],
  ])('%s: the failure is shown', async (_caso, quantos, marcar, continuaAberto) => {
    const nomes = ['a.txt', 'b', 'c'].slice(0, quantos);
    const resolver = vi.fn(async () => {
      throw 'cópia não encontrada';
    });
    montar(copiaFalsa({ conflitos: nomes.map((n) => conflito(n)), resolver }), <t.TelaCopiando />);
    fireEvent.click(screen.getByRole('button', { name: /aguardando$/ }));
    if (marcar) fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: /^Pular/ }));
    expect(resolver).toHaveBeenCalledTimes(1);
    if (continuaAberto) {
      const alerta = await screen.findByRole('alert');
      expect(alerta.closest('[role=dialog]')?.textContent).toContain('Este arquivo já existe');
      expect(alerta.textContent).toBe('cópia não encontrada');
      expect(screen.queryByText('Não foi possível resolver o conflito')).toBeNull();
      // Closed by hand, the failure seen inline does not come back on its own.
      fireEvent.keyDown(alerta, { key: 'Escape' });
      expect(screen.queryByRole('dialog')).toBeNull();
      return;
    }
    const aviso = await screen.findByRole('dialog', {
      name: 'Não foi possível resolver o conflito',
    });
    expect(aviso.textContent).toContain('cópia não encontrada');
    expect(screen.queryByText('Este arquivo já existe no destino')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Entendi' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('mini window', () => {
  it.each([
    ['the copy’s name', 'Fotos', '/media/ana/Backup/2024', 'Fotos para /2024'],
    ['a resumed copy without one', 'Cópia retomada', '/dados', 'Cópia retomada para /dados'],
  ])('titles with %s', (_caso, nome, destino, titulo) => {
    const copia = copiaFalsa({ destinoDaCopia: destino, progresso: progresso({ pausado: true }) });
    copia.ativa = { ...copia.ativa!, nome };
    montar(copia, <t.JanelaMini />);
    expect(document.querySelector('.mini-titulo')?.textContent).toBe(titulo);
    expect(document.querySelector('.mini-situacao')?.textContent).toBe('pausado');
    fireEvent.click(screen.getByRole('button', { name: 'Retomar' }));
    expect(copia.retomar).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Expandir' }));
    expect(copia.alternarMini).toHaveBeenCalledWith(false);
  });
});

describe('conflict dialog on the progress screen', () => {
  it('closes with the last conflict and does not reopen by itself for a later one', () => {
    const tela = montar(copiaFalsa({ conflitos: [conflito('a.txt')] }), <t.TelaCopiando />);
    fireEvent.click(screen.getByRole('button', { name: '1 conflito aguardando' }));
    expect(screen.getByRole('dialog')).toBeTruthy();
    tela.trocar(copiaFalsa({ conflitos: [] }));
    expect(screen.queryByRole('dialog')).toBeNull();
    tela.trocar(copiaFalsa({ conflitos: [conflito('b.txt')] }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('button', { name: '1 conflito aguardando' })).toBeTruthy();
  });
});
