import { fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Diario } from '../ponte/tipos';
import {
  carregar,
  copiaFalsa,
  enviados,
  esvaziar,
  limpar,
  montar,
  passar,
  respostas,
} from './apoio/telaCopia';

let AvisoInterrompida: typeof import('../telas/avisos/AvisoInterrompida').AvisoInterrompida;
// The list is asked once per page load: every test loads the page afresh.
beforeEach(async () => {
  limpar();
  ({ AvisoInterrompida } = await carregar(() => import('../telas/avisos/AvisoInterrompida')));
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

const diario = (id: string, nome: string | null, bytesTotal: number | null): Diario => ({
  id,
  pedido: {
    nome,
    bytesTotal,
    origens: ['/home/ana/Fotos'],
    destino: '/media/ana/Backup',
    modo: 'copiar',
    seJaExistir: 'perguntar',
    verificar: false,
    manterDatas: true,
    ignorarOcultos: false,
  },
  inicio: 0,
  inicioMs: 0,
});

const texto = () => screen.queryByRole('dialog')?.textContent ?? null;

describe('interrupted copies', () => {
  it('offers the oldest first, 1.2 s after the page is up, then the next', async () => {
    respostas.tarefas_interrompidas = () => [diario('c1', 'Fotos', 2048), diario('c2', null, 0)];
    const copia = copiaFalsa({ idAtivo: null });
    montar(copia, <AvisoInterrompida />);
    await passar(1_100);
    expect(enviados('tarefas_interrompidas')).toEqual([]);
    await passar(100);
    await esvaziar();
    expect(texto()).toContain('Fotos para /media/ana/Backup (2 KB), começada em');
    fireEvent.click(screen.getByRole('button', { name: 'Descartar' }));
    expect(enviados('descartar_tarefa')).toEqual([{ id: 'c1' }]);
    // Without a name the first source stands in; without a size the figure is left out.
    expect(texto()).toContain('/home/ana/Fotos para /media/ana/Backup, começada em');
    fireEvent.click(screen.getByRole('button', { name: 'Retomar' }));
    await esvaziar();
    expect(copia.retomarInterrompida).toHaveBeenCalledWith(diario('c2', null, 0));
    expect(texto()).toBeNull();
  });

  it('cannot resume while a page copy exists; Escape only drops the item', async () => {
    respostas.tarefas_interrompidas = () => [diario('c1', 'Fotos', 1)];
    montar(copiaFalsa({ idAtivo: 3 }), <AvisoInterrompida />);
    await passar(1_200);
    await esvaziar();
    expect(screen.getByRole('button', { name: 'Retomar' })).toHaveProperty('disabled', true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(texto()).toBeNull();
    expect(enviados('descartar_tarefa')).toEqual([]);
  });

  it('is asked once per page load, also when mounted again', async () => {
    respostas.tarefas_interrompidas = () => [diario('c1', 'Fotos', 1), diario('c2', 'B', 1)];
    const primeira = montar(copiaFalsa({ idAtivo: null }), <AvisoInterrompida />);
    await passar(1_200);
    await esvaziar();
    fireEvent.click(screen.getByRole('button', { name: 'Descartar' }));
    primeira.unmount();
    montar(copiaFalsa({ idAtivo: null }), <AvisoInterrompida />);
    await passar(5_000);
    expect(enviados('tarefas_interrompidas')).toHaveLength(1);
    expect(texto()).toContain('B para');
  });

  it('shows nothing when the list cannot be read', async () => {
    respostas.tarefas_interrompidas = () => {
      throw new Error('pasta de tarefas indisponível');
    };
    montar(copiaFalsa(), <AvisoInterrompida />);
    await passar(1_200);
    await esvaziar();
    expect(texto()).toBeNull();
  });
});
