import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { traduzir } from '../base/idioma';
import { Botao, FOCO_INICIAL, MenuContexto, Modal, Selecao } from '../kit';

const opcoes = [
  { valor: 'a', rotulo: 'Alfa' },
  { valor: 'b', rotulo: 'Beta' },
];

function tecla(
  key: string,
  alvo: Element | Window = document.activeElement ?? document.body,
  shiftKey = false,
) {
  fireEvent.keyDown(alvo, { key, shiftKey });
}

describe('Modal', () => {
  it('renders nothing while closed', () => {
    render(<Modal aberto={false} aoFechar={() => {}} titulo="Título" />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('is a modal dialog named by its title, with the kind icon, text, body and footer', () => {
    render(
      <Modal
        aberto
        aoFechar={() => {}}
        tipo="destrutivo"
        titulo="Excluir?"
        corpo={<p>corpo</p>}
        rodapeEsquerda={<span>esquerda</span>}
        acoes={<Botao>Ok</Botao>}
        botaoFechar
      >
        texto
      </Modal>,
    );
    const dialogo = screen.getByRole('dialog', { name: 'Excluir?' });
    expect(dialogo.getAttribute('aria-modal')).toBe('true');
    expect(dialogo.querySelector('.modal-icone-destrutivo svg')).not.toBeNull();
    expect(dialogo.querySelector('.modal-texto')!.textContent).toBe('texto');
    expect(screen.getByRole('button', { name: traduzir('Fechar') })).toBeTruthy();
    expect(dialogo.querySelector('.modal-rodape')!.textContent).toBe('esquerdaOk');
  });

  it.each([
    [
      'the first text field',
      <>
        <Botao>x</Botao>
        <input aria-label="campo" />
        <textarea />
      </>,
      <Botao>Ok</Botao>,
      'campo',
    ],
    [
      'the last action without fields',
      <Botao>x</Botao>,
      <>
        <Botao>Cancelar</Botao>
        <Botao>Ok</Botao>
      </>,
      'Ok',
    ],
    [
      'the action marked as the one that keeps things as they are',
      null,
      <>
        <Botao {...{ [FOCO_INICIAL]: '' }}>Continuar</Botao>
        <Botao>Apagar</Botao>
      </>,
      'Continuar',
    ],
    ['the dialog itself without either', null, null, 'Título'],
  ])('focuses %s on opening and gives focus back on closing', (_caso, corpo, acoes, esperado) => {
    function Caso() {
      const [aberto, setAberto] = useState(false);
      return (
        <>
          <button onClick={() => setAberto(true)}>abrir</button>
          <Modal
            aberto={aberto}
            aoFechar={() => setAberto(false)}
            titulo="Título"
            corpo={corpo}
            acoes={acoes}
          />
        </>
      );
    }
    render(<Caso />);
    const abrir = screen.getByRole('button', { name: 'abrir' });
    abrir.focus();
    fireEvent.click(abrir);
    const focado = document.activeElement as HTMLElement;
    expect(focado.getAttribute('aria-label') ?? focado.textContent).toBe(esperado);
    tecla('Escape');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(abrir);
  });

  it('calls the latest aoFechar on Escape and on a press on the backdrop, not on the dialog', () => {
    const primeiro = vi.fn();
    const ultimo = vi.fn();
    const { rerender } = render(<Modal aberto aoFechar={primeiro} titulo="T" />);
    rerender(<Modal aberto aoFechar={ultimo} titulo="T" />);
    const dialogo = screen.getByRole('dialog');
    fireEvent.mouseDown(dialogo);
    fireEvent.mouseDown(document.querySelector('.modal-arrasto')!);
    expect(ultimo).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.querySelector('.modal-fundo')!);
    tecla('Escape', dialogo);
    expect(ultimo).toHaveBeenCalledTimes(2);
    expect(primeiro).not.toHaveBeenCalled();
  });

  it('keeps a drag strip for the title bar while open', () => {
    render(<Modal aberto aoFechar={() => {}} titulo="T" />);
    expect(document.querySelector('.modal-arrasto')!.hasAttribute('data-arrastar-janela')).toBe(
      true,
    );
  });

  it('holds Tab inside the dialog, both ways, skipping what Tab cannot reach', () => {
    render(
      <>
        <button>fora</button>
        <Modal
          aberto
          aoFechar={() => {}}
          titulo="T"
          corpo={
            <>
              <button>primeiro</button>
              <button disabled>desligado</button>
              <button tabIndex={-1}>sem tab</button>
              <input type="hidden" />
              <div style={{ display: 'none' }}>
                <button>escondido</button>
              </div>
              <button>meio</button>
            </>
          }
          acoes={
            <>
              <button>ação</button>
              <a href="#fim">último</a>
            </>
          }
        />
      </>,
    );
    const nome = () => document.activeElement?.textContent;
    const botao = (texto: string) => screen.getByText(texto);
    const casos: [string, boolean, string][] = [
      ['último', false, 'primeiro'],
      ['primeiro', true, 'último'],
      ['fora', false, 'primeiro'],
      ['fora', true, 'último'],
    ];
    for (const [de, voltar, para] of casos) {
      botao(de).focus();
      tecla('Tab', document.activeElement!, voltar);
      expect(nome(), `${de} ${voltar ? 'shift+tab' : 'tab'}`).toBe(para);
    }
    // In the middle the browser moves focus itself.
    botao('meio').focus();
    const evento = new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true });
    botao('meio').dispatchEvent(evento);
    expect(evento.defaultPrevented).toBe(false);
  });
});

describe('stacked layers', () => {
  it('Escape in an open drop-down inside a modal closes only the drop-down; the next closes the modal', () => {
    const aoFechar = vi.fn();
    render(
      <Modal
        aberto
        aoFechar={aoFechar}
        titulo="T"
        corpo={<Selecao opcoes={opcoes} valor="a" aoMudar={() => {}} rotulo="Letra" />}
      />,
    );
    const botao = screen.getByRole('button', { name: /^Letra, / });
    fireEvent.click(botao);
    expect(screen.getByRole('listbox')).toBeTruthy();
    tecla('Escape', botao);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(aoFechar).not.toHaveBeenCalled();
    tecla('Escape', botao);
    expect(aoFechar).toHaveBeenCalledTimes(1);
  });

  it('a press outside an open drop-down closes it and leaves the modal open', () => {
    const aoFechar = vi.fn();
    render(
      <Modal
        aberto
        aoFechar={aoFechar}
        titulo="T"
        corpo={<Selecao opcoes={opcoes} valor="a" aoMudar={() => {}} rotulo="Letra" />}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: /^Letra, / }));
    fireEvent.mouseDown(document.querySelector('.modal-fundo')!);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(aoFechar).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.querySelector('.modal-fundo')!);
    expect(aoFechar).toHaveBeenCalledTimes(1);
  });

  it('Escape and an outside press close a context menu over a modal, not the modal', () => {
    const aoFecharModal = vi.fn();
    function Caso() {
      const [menu, setMenu] = useState(true);
      return (
        <>
          <Modal aberto aoFechar={aoFecharModal} titulo="T" corpo={<input aria-label="campo" />} />
          {menu && (
            <MenuContexto
              x={10}
              y={10}
              itens={[{ rotulo: 'Copiar', aoClicar: () => {} }]}
              aoFechar={() => setMenu(false)}
            />
          )}
          <button onClick={() => setMenu(true)}>reabrir</button>
        </>
      );
    }
    render(<Caso />);
    tecla('Escape', screen.getByRole('textbox', { name: 'campo' }));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(aoFecharModal).not.toHaveBeenCalled();

    act(() => screen.getByText('reabrir').click());
    expect(screen.getByRole('menu')).toBeTruthy();
    fireEvent.mouseDown(document.querySelector('.modal-fundo')!);
    expect(screen.queryByRole('menu')).toBeNull();
    expect(aoFecharModal).not.toHaveBeenCalled();
  });

  it('Tab with a drop-down open closes it and focus stays held in the modal', () => {
    render(
      <Modal
        aberto
        aoFechar={() => {}}
        titulo="T"
        corpo={<button>antes</button>}
        acoes={<Selecao opcoes={opcoes} valor="a" aoMudar={() => {}} rotulo="Letra" />}
      />,
    );
    const botao = screen.getByRole('button', { name: /^Letra, / });
    botao.focus();
    fireEvent.click(botao);
    tecla('Tab', botao);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement?.textContent).toBe('antes');
  });

  it('a modal opened over another takes the keys until it closes', () => {
    const fora = vi.fn();
    const dentro = vi.fn();
    function Caso() {
      const [interno, setInterno] = useState(true);
      return (
        <Modal
          aberto
          aoFechar={fora}
          titulo="Fora"
          corpo={
            <Modal
              aberto={interno}
              aoFechar={() => {
                dentro();
                setInterno(false);
              }}
              titulo="Dentro"
            />
          }
        />
      );
    }
    render(<Caso />);
    tecla('Escape', document.body);
    expect([dentro.mock.calls.length, fora.mock.calls.length]).toEqual([1, 0]);
    tecla('Escape', document.body);
    expect([dentro.mock.calls.length, fora.mock.calls.length]).toEqual([1, 1]);
  });
});
