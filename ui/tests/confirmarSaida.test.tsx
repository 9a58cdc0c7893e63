import { act, fireEvent, screen } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  carregar,
  copiaFalsa,
  enviados,
  esvaziar,
  limpar,
  montar,
  respostas,
} from './apoio/telaCopia';

let ConfirmarSaida: typeof import('../telas/avisos/ConfirmarSaida').ConfirmarSaida;
beforeAll(async () => {
  ({ ConfirmarSaida } = await carregar(() => import('../telas/avisos/ConfirmarSaida')));
});
beforeEach(limpar);

async function pedirSair(rodando: () => number, copia = copiaFalsa()) {
  respostas.copias_rodando = rodando;
  const aoAtender = vi.fn();
  montar(copia, <ConfirmarSaida pedindo aoAtender={aoAtender} />);
  await esvaziar();
  expect(aoAtender).toHaveBeenCalledTimes(1);
}

describe('quit request', () => {
  it('with no copy running any more quits at once, asking nothing', async () => {
    await pedirSair(() => 0);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(enviados('sair_app')).toHaveLength(1);
  });

  it.each([
    ['two copies running', () => 2],
    [
      'a count that cannot be read',
      () => {
        throw new Error('falhou');
      },
    ],
  ])('with %s asks first', async (_caso, rodando) => {
    await pedirSair(rodando, copiaFalsa({ relatorio: null }));
    expect(screen.getByRole('dialog').textContent).toContain('Sair do Velkora Copy?');
    expect(screen.getByRole('dialog').textContent).toContain('Há uma cópia em andamento (0%)');
    expect(enviados('sair_app')).toEqual([]);
    // A reflex Enter keeps the copy running.
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Continuar copiando' }));
    fireEvent.click(screen.getByRole('button', { name: 'Continuar copiando' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(enviados('sair_app')).toEqual([]);
  });

  it('names the queue when the page copy is not the one running', async () => {
    await pedirSair(() => 1, copiaFalsa({ idAtivo: null }));
    expect(screen.getByRole('dialog').textContent).toContain('Há uma tarefa da Fila em andamento.');
  });

  it('"Sair" stops everything; a refusal gives the buttons back', async () => {
    await pedirSair(() => 1);
    let recusar!: (erro: string) => void;
    respostas.sair_app = () =>
      new Promise((_, rejeitar) => {
        recusar = rejeitar;
      });
    fireEvent.click(screen.getByRole('button', { name: 'Sair' }));
    await esvaziar();
    const parando = screen.getByRole('button', { name: 'Parando…' });
    expect(parando).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'Continuar copiando' })).toHaveProperty(
      'disabled',
      true,
    );
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByRole('dialog')).toBeTruthy();
    await act(async () => recusar('falhou'));
    await esvaziar();
    expect(screen.getByRole('button', { name: 'Sair' })).toHaveProperty('disabled', false);
    expect(enviados('sair_app')).toHaveLength(1);
  });
});
