import { fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AoConcluir } from '../estado';
import {
  carregar,
  copiaFalsa,
  enviados,
  esvaziar,
  limpar,
  montar,
  passar,
  relatorio,
  respostas,
} from './apoio/telaCopia';

let TelaConcluido: typeof import('../telas/relatorio/TelaConcluido').TelaConcluido;
beforeAll(async () => {
  ({ TelaConcluido } = await carregar(() => import('../telas/relatorio/TelaConcluido')));
});
beforeEach(() => {
  limpar();
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

// Each report is a new page copy: the action runs once per copy id.
let proximoId = 100;
function mostrar(aoConcluir: AoConcluir, extra: Parameters<typeof relatorio>[1] = {}) {
  const copia = copiaFalsa({ aoConcluir, relatorio: relatorio(proximoId++, extra) });
  const tela = montar(copia, <TelaConcluido />);
  return { copia, tela };
}

const titulo = () => screen.queryByRole('dialog')?.querySelector('h2, [id]')?.textContent ?? null;
const energia = () => enviados('acao_energia').map((a) => a.acao);

describe('after-copy action', () => {
  it('runs nothing for a cancelled copy', async () => {
    mostrar('desligar', { cancelada: true });
    await passar(61_000);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(enviados('copias_rodando')).toEqual([]);
    expect(energia()).toEqual([]);
  });

  it.each([
    ['desligar', 'O computador vai desligar em {n} s', 'Não desligar'],
    ['suspender', 'O computador vai suspender em {n} s', 'Não suspender'],
  ] as const)('%s waits 60 s and is sent once when no copy runs', async (acao, texto, parar) => {
    respostas.copias_rodando = () => 0;
    const { copia, tela } = mostrar(acao);
    await esvaziar();
    expect(screen.getByRole('dialog').textContent).toContain(texto.replace('{n}', '60'));
    expect(screen.getByRole('button', { name: parar })).toBeTruthy();
    // The window comes to the front for the countdown.
    expect(enviados('plugin:window|show')).toHaveLength(1);
    expect(enviados('plugin:window|set_focus')).toHaveLength(1);
    await passar(59_000);
    expect(screen.getByRole('dialog').textContent).toContain(texto.replace('{n}', '1'));
    expect(energia()).toEqual([]);
    await passar(1_000);
    await esvaziar();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(energia()).toEqual([acao]);
    expect(copia.setAoConcluir).toHaveBeenCalledWith('nada');

    // Showing the same report again does not run it again.
    tela.unmount();
    montar(copia, <TelaConcluido />);
    await passar(61_000);
    expect(energia()).toEqual([acao]);
  });

  it('does nothing at zero while another copy runs, or when the count cannot be read', async () => {
    respostas.copias_rodando = () => 1;
    mostrar('desligar');
    await passar(60_000);
    await esvaziar();
    respostas.copias_rodando = () => {
      throw new Error('falhou');
    };
    mostrar('suspender');
    await passar(60_000);
    await esvaziar();
    expect(enviados('copias_rodando')).toHaveLength(2);
    expect(energia()).toEqual([]);
  });

  it('stopped at 12 s never powers off, and the choice goes back to nothing', async () => {
    respostas.copias_rodando = () => 0;
    const { copia } = mostrar('desligar');
    await passar(12_000);
    expect(screen.getByRole('dialog').textContent).toContain('O computador vai desligar em 48 s');
    fireEvent.click(screen.getByRole('button', { name: 'Não desligar' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(copia.setAoConcluir).toHaveBeenCalledWith('nada');
    await passar(120_000);
    expect(enviados('copias_rodando')).toEqual([]);
    expect(energia()).toEqual([]);
  });

  it('stops when the report screen is left', async () => {
    respostas.copias_rodando = () => 0;
    const { copia, tela } = mostrar('desligar');
    await passar(30_000);
    tela.unmount();
    await passar(60_000);
    expect(energia()).toEqual([]);
    expect(copia.setAoConcluir).toHaveBeenCalledWith('nada');
  });

  it('opens the destination at once for "Abrir pasta", and nothing for "Não fazer nada"', async () => {
    mostrar('abrirPasta');
    mostrar('nada');
    await esvaziar();
    expect(enviados('plugin:opener|reveal_item_in_dir')).toEqual([{ path: '/media/ana/Backup' }]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(titulo()).toBeNull();
  });
});
