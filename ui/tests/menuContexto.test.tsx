import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { traduzir } from '../base/idioma';
import { escreverAreaTransferencia, lerAreaTransferencia } from '../kit/areaTransferencia';
import { MenuContexto, MenuContextoGlobal } from '../kit';

vi.mock('../kit/areaTransferencia', () => ({
  escreverAreaTransferencia: vi.fn(),
  lerAreaTransferencia: vi.fn(),
}));

const escrever = vi.mocked(escreverAreaTransferencia);
const ler = vi.mocked(lerAreaTransferencia);

beforeEach(() => {
  escrever.mockReset().mockResolvedValue(undefined);
  ler.mockReset().mockResolvedValue('');
  document.getSelection()?.removeAllRanges();
});

const t = (texto: string) => traduzir(texto);

// The menu as [label, enabled] pairs, "—" for a separator; null when no menu opened.
function menuAberto(): [string, boolean][] | string[] | null {
  const menu = screen.queryByRole('menu');
  if (!menu) return null;
  return Array.from(menu.children).map((filho) =>
    filho.getAttribute('role') === 'separator'
      ? '—'
      : `${filho.querySelector('.ctx-rotulo')!.textContent}${(filho as HTMLButtonElement).disabled ? ' (off)' : ''}`,
  );
}

function clicarDireito(alvo: Element) {
  const evento = new MouseEvent('contextmenu', {
    bubbles: true,
    cancelable: true,
    clientX: 40,
    clientY: 50,
  });
  act(() => {
    alvo.dispatchEvent(evento);
  });
  return evento;
}

function selecionarTexto(no: Node, inicio: number, fim: number) {
  const faixa = document.createRange();
  faixa.setStart(no, inicio);
  faixa.setEnd(no, fim);
  document.getSelection()!.addRange(faixa);
}

describe('page-wide context menu, by target', () => {
  const edicao = (opcoes: { recortar: boolean; copiar: boolean; tudo: boolean }) => [
    t('Desfazer'),
    t('Refazer'),
    '—',
    `${t('Recortar')}${opcoes.recortar ? '' : ' (off)'}`,
    `${t('Copiar')}${opcoes.copiar ? '' : ' (off)'}`,
    t('Colar'),
    '—',
    `${t('Selecionar tudo')}${opcoes.tudo ? '' : ' (off)'}`,
  ];

  it.each([
    {
      caso: 'a read-only field with a selection',
      campo: <input readOnly defaultValue="abcdef" />,
      selecao: [1, 3],
      menu: [t('Copiar'), '—', t('Selecionar tudo')],
    },
    {
      caso: 'a disabled field',
      campo: <input disabled defaultValue="abc" />,
      selecao: [0, 0],
      menu: [`${t('Copiar')} (off)`, '—', t('Selecionar tudo')],
    },
    {
      caso: 'an empty field',
      campo: <input />,
      selecao: [0, 0],
      menu: edicao({ recortar: false, copiar: false, tudo: false }),
    },
    {
      caso: 'a password field with a selection',
      campo: <input type="password" defaultValue="segredo" />,
      selecao: [0, 4],
      menu: edicao({ recortar: false, copiar: false, tudo: true }),
    },
    {
      caso: 'a text area with a selection',
      campo: <textarea defaultValue={'linha\noutra'} />,
      selecao: [0, 5],
      menu: edicao({ recortar: true, copiar: true, tudo: true }),
    },
    {
      caso: 'a search field without a selection',
      campo: <input type="search" defaultValue="x" />,
      selecao: [1, 1],
      menu: edicao({ recortar: false, copiar: false, tudo: true }),
    },
    {
      caso: 'a tick box',
      campo: <input type="checkbox" />,
      selecao: null,
      menu: null,
    },
    {
      caso: 'a field inside an area with its own menu',
      campo: (
        <div data-menu-proprio="">
          <input defaultValue="abc" />
        </div>
      ),
      selecao: [0, 3],
      menu: null,
    },
  ])('$caso', ({ campo, selecao, menu }) => {
    const { container } = render(
      <>
        {campo}
        <MenuContextoGlobal />
      </>,
    );
    const alvo = container.querySelector('input, textarea')!;
    if (selecao && alvo instanceof HTMLInputElement && alvo.type !== 'checkbox') {
      alvo.setSelectionRange(selecao[0], selecao[1]);
    } else if (selecao && alvo instanceof HTMLTextAreaElement) {
      alvo.setSelectionRange(selecao[0], selecao[1]);
    }
    const evento = clicarDireito(alvo);
    expect(menuAberto()).toEqual(menu);
    expect(evento.defaultPrevented).toBe(menu !== null);
    if (menu && !(alvo as HTMLInputElement).disabled) expect(document.activeElement).toBe(alvo);
  });

  it('offers only Copy on selected page text, and nothing on text that is not selected', async () => {
    render(
      <>
        <p>
          texto <b>selecionado</b>
        </p>
        <p>outro</p>
        <MenuContextoGlobal />
      </>,
    );
    clicarDireito(screen.getByText('outro'));
    expect(menuAberto()).toBeNull();

    selecionarTexto(screen.getByText('selecionado').firstChild!, 0, 5);
    clicarDireito(screen.getByText('outro'));
    expect(menuAberto()).toBeNull();
    clicarDireito(screen.getByText('selecionado'));
    expect(menuAberto()).toEqual([t('Copiar')]);
    fireEvent.click(screen.getByRole('menuitem'));
    expect(escrever).toHaveBeenCalledWith('selec');
    expect(menuAberto()).toBeNull();
  });

  it('opens no other menu over its own', () => {
    render(
      <>
        <input defaultValue="abc" />
        <MenuContextoGlobal />
      </>,
    );
    clicarDireito(screen.getByRole('textbox'));
    const antes = menuAberto();
    const evento = clicarDireito(screen.getAllByRole('menuitem')[0]);
    expect(evento.defaultPrevented).toBe(true);
    expect(menuAberto()).toEqual(antes);
    expect(screen.getAllByRole('menu')).toHaveLength(1);
  });
});

describe('edit menu steps', () => {
  function Controlado({ inicial }: { inicial: string }) {
    const [valor, setValor] = useState(inicial);
    return (
      <>
        <input aria-label="campo" value={valor} onChange={(e) => setValor(e.target.value)} />
        <output>{valor}</output>
        <MenuContextoGlobal />
      </>
    );
  }

  function abrirEm(inicio: number, fim: number) {
    const campo = screen.getByRole<HTMLInputElement>('textbox', { name: 'campo' });
    campo.setSelectionRange(inicio, fim);
    clicarDireito(campo);
    return campo;
  }

  const item = (rotulo: string) =>
    screen.getByRole('menuitem', { name: new RegExp(`^${t(rotulo)}`) });

  it('Cut leaves the text in place when the clipboard write fails', async () => {
    escrever.mockRejectedValue(new Error('clipboard unavailable'));
    render(<Controlado inicial="abcdef" />);
    const campo = abrirEm(1, 4);
    fireEvent.click(item('Recortar'));
    await waitFor(() => expect(escrever).toHaveBeenCalledWith('bcd'));
    await act(async () => {});
    expect(campo.value).toBe('abcdef');
    expect(screen.getByRole('status', { hidden: true }).textContent).toBe('abcdef');
  });

  it('Cut removes the selection once it is on the clipboard, and the state hears of it', async () => {
    render(<Controlado inicial="abcdef" />);
    const campo = abrirEm(1, 4);
    fireEvent.click(item('Recortar'));
    await waitFor(() => expect(campo.value).toBe('aef'));
    expect(escrever).toHaveBeenCalledWith('bcd');
    expect(screen.getByRole('status', { hidden: true }).textContent).toBe('aef');
  });

  it.each([
    ['replaces the selection with the clipboard text', 'XY', 'aXYef'],
    ['does nothing with an empty clipboard', '', 'abcdef'],
  ])('Paste %s', async (_caso, area, esperado) => {
    ler.mockResolvedValue(area);
    render(<Controlado inicial="abcdef" />);
    const campo = abrirEm(1, 4);
    fireEvent.click(item('Colar'));
    await act(async () => {});
    expect(campo.value).toBe(esperado);
    expect(screen.getByRole('status', { hidden: true }).textContent).toBe(esperado);
  });

  it('Paste that fails to read the clipboard changes nothing and reports nothing', async () => {
    ler.mockRejectedValue(new Error('denied'));
    render(<Controlado inicial="abc" />);
    const campo = abrirEm(0, 1);
    fireEvent.click(item('Colar'));
    await act(async () => {});
    expect(campo.value).toBe('abc');
  });

  it('Select all selects the whole field', () => {
    render(<Controlado inicial="abcdef" />);
    const campo = abrirEm(2, 2);
    fireEvent.click(item('Selecionar tudo'));
    expect([campo.selectionStart, campo.selectionEnd]).toEqual([0, 6]);
    expect(document.activeElement).toBe(campo);
  });
});

describe('MenuContexto', () => {
  it('runs the item, then closes; a disabled item does nothing; presses keep the focus', () => {
    const aoFechar = vi.fn();
    const aoClicar = vi.fn();
    const desligado = vi.fn();
    render(
      <MenuContexto
        x={10}
        y={10}
        manterFoco
        aoFechar={aoFechar}
        itens={[
          { rotulo: 'Um', icone: 'copiar', atalho: 'Ctrl+1', aoClicar },
          { separador: true },
          { rotulo: 'Dois', desabilitado: true, perigo: true, aoClicar: desligado },
        ]}
      />,
    );
    const pressao = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    screen.getByRole('menu').dispatchEvent(pressao);
    expect(pressao.defaultPrevented).toBe(true);
    fireEvent.click(screen.getByRole('menuitem', { name: /Dois/ }));
    expect(desligado).not.toHaveBeenCalled();
    expect(screen.getByRole('menuitem', { name: /Dois/ }).className).toContain('ctx-perigo');
    fireEvent.click(screen.getByRole('menuitem', { name: /Um/ }));
    expect(aoClicar).toHaveBeenCalledTimes(1);
    expect(aoFechar).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a press outside', () => fireEvent.mouseDown(document.body)],
    ['Escape', () => fireEvent.keyDown(document.body, { key: 'Escape' })],
    ['the window losing focus', () => fireEvent.blur(window)],
  ])('closes on %s', (_caso, acao) => {
    const aoFechar = vi.fn();
    render(<MenuContexto x={0} y={0} itens={[]} aoFechar={aoFechar} />);
    acao();
    expect(aoFechar).toHaveBeenCalledTimes(1);
  });
});

describe('MenuContexto by keyboard', () => {
  // A button that opens a menu of three actions, the middle one disabled, and a last one.
  function ComBotao({
    aoEscolher,
    manterFoco,
  }: {
    aoEscolher: (n: string) => void;
    manterFoco?: boolean;
  }) {
    const [aberto, setAberto] = useState(false);
    const acao = (rotulo: string) => ({ rotulo, aoClicar: () => aoEscolher(rotulo) });
    return (
      <>
        <button type="button" onClick={() => setAberto(true)}>
          Mais
        </button>
        {aberto && (
          <MenuContexto
            x={0}
            y={0}
            manterFoco={manterFoco}
            aoFechar={() => setAberto(false)}
            itens={[
              acao('Duplicar'),
              { ...acao('Desligado'), desabilitado: true },
              { separador: true },
              acao('Exportar'),
              acao('Atalho'),
            ]}
          />
        )}
      </>
    );
  }

  const botao = () => screen.getByRole('button', { name: 'Mais' });
  const tecla = (key: string) =>
    fireEvent.keyDown(document.activeElement ?? document.body, { key });
  const abrir = (aoEscolher = vi.fn(), manterFoco = false) => {
    render(<ComBotao aoEscolher={aoEscolher} manterFoco={manterFoco} />);
    botao().focus();
    fireEvent.click(botao());
    return aoEscolher;
  };
  const focado = () => document.activeElement?.textContent;

  it.each<[string, string[], string]>([
    ['the first item has the focus at opening', [], 'Duplicar'],
    ['arrows skip what cannot be chosen', ['ArrowDown'], 'Exportar'],
    ['and wrap around', ['ArrowDown', 'ArrowDown', 'ArrowDown'], 'Duplicar'],
    ['up from the first is the last', ['ArrowUp'], 'Atalho'],
    ['End and Home', ['End', 'Home'], 'Duplicar'],
  ])('%s', (_caso, teclas, esperado) => {
    abrir();
    for (const t of teclas) tecla(t);
    expect(focado()).toBe(esperado);
  });

  it.each(['Escape', 'Tab'])('%s closes it and gives the focus back to its button', (t) => {
    const aoEscolher = abrir();
    tecla('ArrowDown');
    tecla(t);
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(botao());
    expect(aoEscolher).not.toHaveBeenCalled();
  });

  it('Enter runs the item under the keys, once, and the focus goes back to the button', () => {
    const aoEscolher = abrir();
    tecla('ArrowDown');
    tecla('Enter');
    expect(aoEscolher.mock.calls).toEqual([['Exportar']]);
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(botao());
  });

  it('a menu that keeps the focus only marks the item under the keys', () => {
    const aoEscolher = abrir(vi.fn(), true);
    tecla('ArrowDown');
    tecla('ArrowDown');
    expect(document.activeElement).toBe(botao());
    expect(screen.getByRole('menuitem', { name: 'Exportar' }).className).toContain('ctx-ativo');
    tecla('Enter');
    expect(aoEscolher.mock.calls).toEqual([['Exportar']]);
  });
});
