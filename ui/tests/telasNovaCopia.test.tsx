import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { adiar, emitir, esvaziar, recusar, responder, respostas, resumo } from './apoio/copiaFalsa';
import {
  unidade,
  copia,
  estado,
  montar,
  comOrigens,
  chamadas,
  botao,
  prepararTelasDestino,
} from './apoio/telasDestino';

prepararTelasDestino();

describe('the destination drive of the new copy', () => {
  it.each<[string, string, string | null, 'inicia' | 'espaco' | 'desconectada']>([
    ['the root itself', '/', 'Disco local', 'inicia'],
    ['a folder on a mounted drive', '/media/u/X/a', 'PENDRIVE', 'espaco'],
    // mount points of their own, not listed: their drives are not connected, and what lies
    // there now is an empty folder of the system disk
    ['a sibling whose name starts like the mount point', '/media/u/Xa', null, 'desconectada'],
    ['a folder under an unlisted mount point', '/media/u/Y/b', null, 'desconectada'],
    ['a folder of a drive mounted by hand and gone', '/mnt/backup/fotos', null, 'desconectada'],
    ['a folder outside the removable-media areas', '/srv/dados', 'Disco local', 'inicia'],
  ])('%s: %s', async (_caso, destino, nomeDaUnidade, resultado) => {
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => copia().definirDestino(destino));
    const cartao = screen.getByRole('region', { name: 'Destino' });
    if (nomeDaUnidade) {
      expect(within(cartao).getByText(new RegExp(`^${nomeDaUnidade} · `))).toBeTruthy();
    } else {
      expect(within(cartao).queryByRole('progressbar')).toBeNull();
    }
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    if (resultado === 'espaco') {
      expect(
        screen.getByRole('dialog', { name: 'Espaço insuficiente em /media/u/X' }),
      ).toBeTruthy();
      expect(chamadas('iniciar_copia')).toHaveLength(0);
    } else if (resultado === 'desconectada') {
      const dialogo = screen.getByRole('dialog', { name: 'Unidade desconectada' });
      expect(dialogo.textContent).toContain('não está conectada');
      expect(chamadas('iniciar_copia')).toHaveLength(0);
    } else {
      expect(chamadas('iniciar_copia')).toHaveLength(1);
      expect(chamadas('iniciar_copia')[0].args.pedido).toMatchObject({ destino });
    }
  });

  it('a destination on a drive not connected is not queued either, and another can be chosen', async () => {
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => copia().definirDestino('/media/u/Y/b'));
    fireEvent.click(botao('Adicionar à fila'));
    await esvaziar();
    const dialogo = screen.getByRole('dialog', { name: 'Unidade desconectada' });
    expect(dialogo.textContent).toContain('/media/u/Y');
    expect(chamadas('adicionar_a_fila')).toHaveLength(0);
    fireEvent.click(within(dialogo).getByRole('button', { name: 'Escolher outro destino' }));
    expect(estado().tela).toBe('unidades');
    expect(copia().escolhendoDestino).toBe(true);
  });
});

describe('starting', () => {
  it('without a destination asks for one and opens the chooser', async () => {
    await montar();
    await comOrigens(['/home/u/Fotos']);
    fireEvent.click(botao('Copiar agora'));
    const dialogo = screen.getByRole('dialog', { name: 'Escolha o destino' });
    fireEvent.click(within(dialogo).getByRole('button', { name: 'Escolher unidade' }));
    expect(estado().tela).toBe('unidades');
    expect(copia().escolhendoDestino).toBe(true);
    expect(screen.getByRole('heading', { name: 'Escolher destino' })).toBeTruthy();
  });

  it('a move asks every time, and its confirmation runs the checks again', async () => {
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => {
      copia().definirDestino('/media/u/X/backup');
      copia().ajustar({ modo: 'mover' });
    });
    fireEvent.click(botao('Mover agora'));
    // Too big for the pen drive: the space check comes before the confirmation.
    expect(screen.getByRole('dialog', { name: /Espaço insuficiente/ })).toBeTruthy();
    act(() => copia().definirDestino('/home/u/Outra'));
    fireEvent.click(botao('Escolher outro destino'));
    expect(estado().tela).toBe('unidades');
    fireEvent.click(botao('Voltar'));
    await esvaziar();
    fireEvent.click(botao('Mover agora'));
    const dialogo = screen.getByRole('dialog', { name: 'Mover e apagar a origem?' });
    expect(dialogo.textContent).toContain('/home/u/Fotos');
    expect(document.activeElement).toBe(within(dialogo).getByRole('button', { name: 'Cancelar' }));
    act(() => copia().definirDestino('/media/u/X/backup'));
    fireEvent.click(within(dialogo).getByRole('button', { name: 'Mover e apagar' }));
    await esvaziar();
    expect(screen.getByRole('dialog', { name: /Espaço insuficiente/ })).toBeTruthy();
    expect(chamadas('iniciar_copia')).toHaveLength(0);
  });

  it('a move within one drive passes the space check with a full drive, and starts once confirmed', async () => {
    respostas.listar_unidades = () => [unidade('/', { livre: 10 })];
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => {
      copia().definirDestino('/home/u/Destino');
      copia().ajustar({ modo: 'mover' });
    });
    fireEvent.click(botao('Mover agora'));
    fireEvent.click(botao('Mover e apagar'));
    await esvaziar();
    expect(chamadas('iniciar_copia')[0].args.pedido).toMatchObject({ modo: 'mover' });
  });

  it('a refused start is shown with the backend text, the buttons enabled again', async () => {
    adiar('iniciar_copia');
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => copia().definirDestino('/home/u/Destino'));
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    expect(botao('Copiar agora')).toHaveProperty('disabled', true);
    await recusar('iniciar_copia', 'o destino é a própria origem');
    const dialogo = screen.getByRole('dialog', { name: 'Não foi possível começar a cópia' });
    expect(dialogo.textContent).toContain('o destino é a própria origem');
    fireEvent.click(within(dialogo).getByRole('button', { name: 'Entendi' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(botao('Copiar agora')).toHaveProperty('disabled', false);
  });

  it('a refused queueing is shown too', async () => {
    respostas.adicionar_a_fila = () => {
      throw 'nenhuma origem escolhida';
    };
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => copia().definirDestino('/home/u/Destino'));
    fireEvent.click(botao('Adicionar à fila'));
    await esvaziar();
    const dialogo = screen.getByRole('dialog', { name: 'Não foi possível adicionar à fila' });
    expect(dialogo.textContent).toContain('nenhuma origem escolhida');
  });

  it('while the page copy runs the primary button keeps its label and queues', async () => {
    respostas.adicionar_a_fila = () => 9;
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => copia().definirDestino('/home/u/Destino'));
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    expect(estado().tela).toBe('copiando');
    act(() => estado().irPara('nova-copia'));
    await esvaziar();
    await comOrigens(['/home/u/Mais']);
    expect(botao('Copiar agora')).toBeTruthy();
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    expect(chamadas('iniciar_copia')).toHaveLength(1);
    expect(chamadas('adicionar_a_fila')).toHaveLength(1);
    expect(estado().tela).toBe('fila');
  });

  it('while a start waits for its reply, nothing starts again from the screen', async () => {
    adiar('iniciar_copia');
    respostas.adicionar_a_fila = () => 9;
    await montar();
    await comOrigens(['/home/u/Fotos']);
    act(() => copia().definirDestino('/home/u/Destino'));
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    // The screen is left and opened again: its own busy flag is gone, the page's start is not.
    act(() => estado().irPara('fila'));
    act(() => estado().irPara('nova-copia'));
    await esvaziar();
    expect(copia().iniciando).toBe(true);
    for (const nome of ['Copiar agora', 'Adicionar à fila']) {
      expect(botao(nome), nome).toHaveProperty('disabled', true);
      fireEvent.click(botao(nome));
    }
    await esvaziar();
    expect(chamadas('iniciar_copia')).toHaveLength(1);
    expect(chamadas('adicionar_a_fila')).toHaveLength(0);
    await responder('iniciar_copia', 7);
    expect(estado().tela).toBe('copiando');
    act(() => estado().irPara('nova-copia'));
    await comOrigens(['/home/u/Mais']);
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    expect(chamadas('iniciar_copia')).toHaveLength(1);
    expect(chamadas('adicionar_a_fila')[0].args.pedido).toMatchObject({
      origens: ['/home/u/Mais'],
    });
  });

  it.each<[number, number, string]>([
    // the folder chosen is one of the folders counted
    [1, 0, '1 arquivo · 1 pasta · '],
    [2, 1, '2 arquivos · 2 pastas · '],
  ])(
    'the source card counts %i files and %i folders in the right number',
    async (arquivos, pastas, texto) => {
      respostas.contar_origens = (args) =>
        (args.caminhos as string[]).map((c) => resumo(c, { arquivos, pastas, ehPasta: true }));
      await montar();
      await act(() => copia().adicionarOrigens(['/home/u/Fotos']));
      expect(screen.getByText(new RegExp(`^${texto}`))).toBeTruthy();
    },
  );

  it('shows the estimate from both drives measured, and none for a move within one drive', async () => {
    respostas.velocidades_salvas = () => ({
      'S/': { leitura: 1000, gravacao: 1000, quandoMs: 1 },
    });
    await montar();
    await comOrigens(['/home/u/Fotos'], 120_000);
    act(() => copia().definirDestino('/home/u/Destino'));
    // Within one drive: 1 / (1/1000 + 1/1000) = 500 bytes/s, 240 s.
    expect(screen.getByText(/estimativa/).textContent).toContain(' · estimativa ~ 4 min');
    act(() => copia().ajustar({ modo: 'mover' }));
    expect(screen.queryByText(/estimativa/)).toBeNull();
  });
});

describe('dropping on the window', () => {
  const arrastar = (tipo: string) => {
    const evento = new Event(tipo, { bubbles: true, cancelable: true });
    Object.defineProperty(evento, 'dataTransfer', { value: { types: ['Files'] } });
    act(() => void window.dispatchEvent(evento));
  };
  const lista = () => document.querySelector('[data-menu-proprio]')!;

  it('marks the list while dragging and counts the dropped paths', async () => {
    await montar();
    arrastar('dragenter');
    expect(lista().classList.contains('nc-arrastando')).toBe(true);
    respostas.contar_origens = (args) => (args.caminhos as string[]).map((c) => resumo(c));
    await emitir('plugin:window|file-drop', { paths: ['/home/u/a.txt'], position: { x: 1, y: 1 } });
    expect(lista().classList.contains('nc-arrastando')).toBe(false);
    expect(chamadas('contar_origens')[0].args).toEqual({ caminhos: ['/home/u/a.txt'] });
    expect(screen.getByText('a.txt')).toBeTruthy();
  });

  it('ends the mark on a refused drop, counts nothing, and marks the next drag again', async () => {
    await montar();
    arrastar('dragenter');
    await emitir('plugin:window|file-drop', { paths: [], position: { x: 1, y: 1 } });
    expect(lista().classList.contains('nc-arrastando')).toBe(false);
    expect(chamadas('contar_origens')).toHaveLength(0);
    arrastar('dragenter');
    expect(lista().classList.contains('nc-arrastando')).toBe(true);
    arrastar('dragleave');
    expect(lista().classList.contains('nc-arrastando')).toBe(false);
  });

  it('takes no drop while a dialog is open, and marks nothing under it', async () => {
    respostas.contar_origens = (args) => (args.caminhos as string[]).map((c) => resumo(c));
    await montar();
    await comOrigens(['/home/u/Fotos']);
    fireEvent.click(botao('Copiar agora'));
    await esvaziar();
    expect(screen.getByRole('dialog', { name: 'Escolha o destino' })).toBeTruthy();
    arrastar('dragenter');
    expect(lista().classList.contains('nc-arrastando')).toBe(false);
    await emitir('plugin:window|file-drop', { paths: ['/home/u/a.txt'], position: { x: 1, y: 1 } });
    expect(chamadas('contar_origens').map((c) => c.args.caminhos)).toEqual([['/home/u/Fotos']]);
    expect(screen.queryByText('a.txt')).toBeNull();
  });
});

describe('picking sources', () => {
  it('sends the folder dialog and adds what it answers; a cancelled one adds nothing', async () => {
    const escolhas: unknown[] = [['/home/u/A', '/home/u/B'], null];
    respostas['plugin:dialog|open'] = () => escolhas.shift();
    respostas.contar_origens = (args) => (args.caminhos as string[]).map((c) => resumo(c));
    await montar();
    fireEvent.click(botao('Escolher pastas'));
    await esvaziar();
    expect(chamadas('plugin:dialog|open')[0].args).toEqual({
      directory: true,
      multiple: true,
      title: 'Escolher pastas para copiar',
    });
    expect(copia().rascunho.origens.map((o) => o.caminho)).toEqual(['/home/u/A', '/home/u/B']);
    expect(screen.getByText('/home/u')).toBeTruthy();
    fireEvent.click(botao('Adicionar'));
    await esvaziar();
    expect(chamadas('contar_origens')).toHaveLength(1);
    fireEvent.click(botao('Remover A'));
    expect(copia().rascunho.origens.map((o) => o.caminho)).toEqual(['/home/u/B']);
  });
});
