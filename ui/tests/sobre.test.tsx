import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);

let ModalSobre: typeof import('../telas/sobre/ModalSobre').ModalSobre;
let BotaoAtualizarAgora: typeof import('../moldura/BotaoAtualizarAgora').BotaoAtualizarAgora;
let estado: typeof import('../estado/atualizacao');
let traduzir: typeof import('../base/idioma').traduzir;

beforeEach(async () => {
  vi.resetModules();
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
  ({ ModalSobre } = await import('../telas/sobre/ModalSobre'));
  ({ BotaoAtualizarAgora } = await import('../moldura/BotaoAtualizarAgora'));
  estado = await import('../estado/atualizacao');
  ({ traduzir } = await import('../base/idioma'));
});

const paginasPedidas = () =>
  shell.chamadas.filter((c) => c.cmd === 'plugin:updater|release_notes').length;

async function abrir(versao: string) {
  respostas['plugin:app|version'] = () => versao;
  const aoFechar = vi.fn();
  const vista = render(<ModalSobre aoFechar={aoFechar} />);
  await act(async () => {});
  return { ...vista, aoFechar };
}

describe('About', () => {
  it('shows the running version and the notes the page carries for 1.0.0', async () => {
    const { aoFechar } = await abrir('1.0.0');
    expect(screen.getByRole('dialog').textContent).toContain('1.0.0');
    expect(screen.getByText(traduzir('Novidades da {versao}', { versao: '1.0.0' }))).toBeTruthy();
    expect(screen.getAllByRole('listitem')[0].textContent).toBe('First release of Velkora Copy.');
    expect(paginasPedidas()).toBe(0);
    fireEvent.click(screen.getByRole('button', { name: traduzir('Fechar') }));
    expect(aoFechar).toHaveBeenCalledOnce();
  });

  it('shows the server notes of another version as text, never as markup', async () => {
    const marcacao = '<img src="x" onerror="window.invadido = true">';
    respostas['plugin:updater|release_notes'] = () => ({
      items: [{ version: '1.2.0', notes: { en: [marcacao, 'Faster.'] } }],
      has_more: false,
    });
    const { container } = await abrir('1.2.0');
    expect(screen.getByText(marcacao)).toBeTruthy();
    expect(screen.getByText('Faster.')).toBeTruthy();
    expect(document.querySelector('img')).toBeNull();
    expect(container.ownerDocument.body.innerHTML).not.toContain('<img');
    expect((window as { invadido?: boolean }).invadido).toBeUndefined();
  });

  it('asks the server once per version, and shows no news without an entry', async () => {
    respostas['plugin:updater|release_notes'] = () => ({ items: [], has_more: false });
    const primeira = await abrir('1.3.0');
    expect(screen.queryByText(traduzir('Novidades da {versao}', { versao: '1.3.0' }))).toBeNull();
    primeira.unmount();
    await abrir('1.3.0');
    expect(paginasPedidas()).toBe(1);
  });

  it('lists an update body with markup as text', async () => {
    respostas['plugin:updater|check'] = () => ({
      version: '1.1.0',
      body: '<b onclick="x()">Nova</b>',
    });
    respostas['plugin:updater|download'] = () => null;
    await abrir('1.0.0');
    await act(() => estado.procurarAtualizacao(false));
    expect(screen.getByText('<b onclick="x()">Nova</b>')).toBeTruthy();
    expect(document.querySelector('b')).toBeNull();
  });
});

describe('the title bar update button', () => {
  it('is there only once an update waits, and installs only when no copy runs', async () => {
    render(<BotaoAtualizarAgora />);
    const botao = () => screen.queryByRole('button', { name: traduzir('Atualizar agora') });
    expect(botao()).toBeNull();
    respostas['plugin:updater|check'] = () => ({ version: '1.1.0', body: null });
    respostas['plugin:updater|download'] = () => null;
    await act(() => estado.procurarAtualizacao(false));
    expect(botao()?.title).toBe(
      traduzir('Instalar a versão {versao} e reiniciar o Velkora Copy', { versao: '1.1.0' }),
    );
    respostas['copias_rodando'] = () => 1;
    await act(async () => fireEvent.click(botao()!));
    expect(botao()?.title).toBe(traduzir('Instale quando a cópia terminar.'));
    expect(shell.nomes()).not.toContain('plugin:updater|install');
    respostas['copias_rodando'] = () => 0;
    await act(async () => fireEvent.click(botao()!));
    expect(shell.nomes()).toContain('plugin:updater|install');
  });
});
