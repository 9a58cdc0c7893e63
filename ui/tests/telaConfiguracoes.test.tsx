import { act, fireEvent, screen } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { limparShell, respostas } from './apoio/copiaFalsa';
import { carregarConfiguracoes, montarConfiguracoes } from './apoio/configuracoesFalsa';

beforeAll(carregarConfiguracoes);
beforeEach(limparShell);

const guardado = () => JSON.parse(localStorage.getItem('velkora.config') ?? '{}');

const abrirAba = (nome: string) => fireEvent.click(screen.getByRole('tab', { name: nome }));

describe('settings screen', () => {
  it('shows the six tabs in order, the first chosen', async () => {
    await montarConfiguracoes({ integracao: false });
    expect(screen.getAllByRole('tab').map((aba) => aba.textContent)).toEqual([
      'Desempenho',
      'Verificação',
      'Filtros',
      'Integração',
      'Atalhos',
      'Aparência',
    ]);
    expect(screen.getByRole('tab', { name: 'Desempenho' }).getAttribute('aria-selected')).toBe(
      'true',
    );
  });

  // Each drop-down stores the value its choice stands for, and shows it read back.
  it.each([
    ['Desempenho', 'Tamanho do buffer', '16 MB', 'bloco', 16777216],
    ['Desempenho', 'Arquivos em paralelo', '64', 'paralelos', 64],
    ['Desempenho', 'Limite de velocidade', '500 MB/s', 'limiteVelocidade', 524288000],
    ['Verificação', 'Algoritmo', 'SHA-256 (auditoria)', 'algoritmo', 'sha256'],
    ['Verificação', 'Em caso de divergência', 'Marcar como erro', 'repetirDivergencia', false],
    ['Filtros', 'Pular arquivos maiores que', '4 GB (FAT32)', 'tamanhoMaximo', 4294967295],
  ])('%s › %s › %s stores %s', async (aba, rotulo, opcao, chave, valor) => {
    await montarConfiguracoes({ integracao: false });
    abrirAba(aba);
    const botao = screen.getByRole('button', { name: new RegExp(`^${rotulo}, `) });
    fireEvent.click(botao);
    fireEvent.click(screen.getByRole('option', { name: opcao }));
    expect(guardado()[chave]).toBe(valor);
    expect(botao.textContent).toContain(opcao);
  });

  it('turns "Automático" back into null', async () => {
    localStorage.setItem('velkora.config', JSON.stringify({ bloco: 4194304 }));
    await montarConfiguracoes({ integracao: false });
    const botao = screen.getByRole('button', { name: /^Tamanho do buffer, / });
    expect(botao.textContent).toContain('4 MB');
    fireEvent.click(botao);
    fireEvent.click(screen.getByRole('option', { name: 'Automático' }));
    expect(guardado().bloco).toBeNull();
  });

  it('writes a switch at once', async () => {
    await montarConfiguracoes({ integracao: false });
    abrirAba('Integração');
    fireEvent.click(screen.getByRole('switch', { name: 'Manter na bandeja do sistema' }));
    expect(guardado().bandeja).toBe(false);
    expect(
      screen
        .getByRole('switch', { name: 'Manter na bandeja do sistema' })
        .getAttribute('aria-checked'),
    ).toBe('false');
  });

  it('writes the patterns on blur, and when the screen closes with an edit not written', async () => {
    const pagina = await montarConfiguracoes({ integracao: false });
    abrirAba('Filtros');
    const campo = screen.getByRole('textbox', { name: 'Padrões ignorados' });
    fireEvent.change(campo, { target: { value: '*.tmp' } });
    expect(guardado().padroes).toBeUndefined();
    fireEvent.blur(campo);
    expect(guardado().padroes).toBe('*.tmp');

    fireEvent.change(campo, { target: { value: '*.tmp, node_modules' } });
    pagina.mostrarTela(false);
    expect(guardado().padroes).toBe('*.tmp, node_modules');
  });

  it('leaves a later write alone when it closes with nothing edited', async () => {
    const pagina = await montarConfiguracoes({ integracao: false });
    abrirAba('Filtros');
    const { salvarConfig } = await import('../base/config');
    act(() => salvarConfig({ padroes: '*.bak' }));
    expect(
      (screen.getByRole('textbox', { name: 'Padrões ignorados' }) as HTMLInputElement).value,
    ).toBe('*.bak');
    pagina.mostrarTela(false);
    expect(guardado().padroes).toBe('*.bak');
  });

  it('keeps "Som ao concluir" in the tab only', async () => {
    const pagina = await montarConfiguracoes({ integracao: false });
    abrirAba('Aparência');
    fireEvent.click(screen.getByRole('switch', { name: 'Som ao concluir' }));
    expect(localStorage.getItem('velkora.config')).toBeNull();
    pagina.mostrarTela(false);
    pagina.mostrarTela(true);
    abrirAba('Aparência');
    expect(
      screen.getByRole('switch', { name: 'Som ao concluir' }).getAttribute('aria-checked'),
    ).toBe('false');
  });

  it('stores the theme through the page state', async () => {
    const pagina = await montarConfiguracoes({ integracao: false });
    abrirAba('Aparência');
    fireEvent.click(screen.getByRole('button', { name: /^Tema, / }));
    fireEvent.click(screen.getByRole('option', { name: 'Claro' }));
    expect(localStorage.getItem('velkora.tema')).toBe('claro');
    expect(pagina.estado().tema).toBe('claro');
  });

  // The reload a language change makes would leave the page's copy behind.
  it('disables the language while the page has a copy', async () => {
    respostas.contar_origens = (args) =>
      (args.caminhos as string[]).map((caminho) => ({
        caminho,
        nome: 'Fotos',
        ehPasta: true,
        existe: true,
        arquivos: 1,
        pastas: 0,
        bytes: 1,
      }));
    respostas.iniciar_copia = () => 7;
    const pagina = await montarConfiguracoes({ integracao: false });
    abrirAba('Aparência');
    const idioma = () => screen.getByRole('button', { name: /^Idioma, / }) as HTMLButtonElement;
    expect(idioma().disabled).toBe(false);
    expect(idioma().textContent).toContain('Português (Brasil)');

    await act(() => pagina.copia().adicionarOrigens(['/home/ana/Fotos']));
    act(() => pagina.copia().definirDestino('/media/ana/Backup'));
    await act(() => pagina.copia().iniciar());
    act(() => pagina.estado().irPara('configuracoes'));
    expect(pagina.copia().idAtivo).toBe(7);
    abrirAba('Aparência');
    expect(idioma().matches(':disabled')).toBe(true);

    act(() => pagina.copia().encerrar());
    abrirAba('Aparência');
    expect(idioma().matches(':disabled')).toBe(false);
  });
});

describe('shortcut capture', () => {
  const botao = (nome: string) => screen.getByRole('button', { name: new RegExp(`^${nome}, `) });

  it('names each shortcut button by its action and the keys it shows', async () => {
    await montarConfiguracoes({ integracao: false });
    abrirAba('Atalhos');
    const b = botao('Nova cópia com a seleção');
    expect(b.getAttribute('aria-label')).toBe(`Nova cópia com a seleção, ${b.textContent}`);
    expect(b.textContent).toMatch(/^Ctrl \+ /);
  });

  async function capturar(nome: string) {
    await montarConfiguracoes({ integracao: false });
    abrirAba('Atalhos');
    const b = botao(nome);
    act(() => b.focus());
    fireEvent.click(b);
    expect(b.textContent).toBe('Pressione as teclas…');
    return b;
  }

  it.each([
    ['Shift+A', { code: 'KeyA', key: 'A', shiftKey: true }, null],
    ['Ctrl+Numpad1', { code: 'Numpad1', key: '1', ctrlKey: true }, null],
    ['Ctrl+F25', { code: 'F25', key: 'F25', ctrlKey: true }, null],
    ['Ctrl alone', { code: 'ControlLeft', key: 'Control', ctrlKey: true }, null],
    ['Ctrl+Enter', { code: 'Enter', key: 'Enter', ctrlKey: true }, null],
    ['Ctrl+Alt+Space', { code: 'Space', key: ' ', ctrlKey: true, altKey: true }, 'Ctrl+Alt+Space'],
    ['Ctrl+F24', { code: 'F24', key: 'F24', ctrlKey: true }, 'Ctrl+F24'],
    ['Alt+7', { code: 'Digit7', key: '&', altKey: true }, 'Alt+7'],
    [
      'every modifier, in order',
      { code: 'KeyK', key: 'k', shiftKey: true, metaKey: true, altKey: true, ctrlKey: true },
      'Ctrl+Alt+Shift+Super+K',
    ],
  ])('%s', async (_, tecla, esperado) => {
    const b = await capturar('Pausar ou retomar tudo');
    const seguiu = fireEvent.keyDown(b, tecla);
    // Held back from the page, taken or not.
    expect(seguiu).toBe(false);
    if (esperado === null) {
      expect(b.textContent).toBe('Pressione as teclas…');
      expect(localStorage.getItem('velkora.config')).toBeNull();
      return;
    }
    expect(guardado().atalhos).toEqual({
      novaCopia: 'Ctrl+Shift+C',
      colar: 'Ctrl+Shift+V',
      janela: 'Ctrl+Shift+Space',
      pausar: esperado,
    });
    expect(b.textContent).toBe(esperado.split('+').join(' + ').replace('Space', 'Espaço'));
  });

  it('ends without a change on Escape and on the loss of focus', async () => {
    const b = await capturar('Mostrar ou ocultar janela');
    fireEvent.keyDown(b, { code: 'Escape', key: 'Escape' });
    expect(b.textContent).toBe('Ctrl + Shift + Espaço');
    fireEvent.keyDown(b, { code: 'KeyQ', key: 'q', ctrlKey: true });
    expect(localStorage.getItem('velkora.config')).toBeNull();

    fireEvent.click(b);
    fireEvent.blur(b);
    expect(b.textContent).toBe('Ctrl + Shift + Espaço');
    expect(localStorage.getItem('velkora.config')).toBeNull();
  });

  it('captures on one button at a time', async () => {
    const primeiro = await capturar('Nova cópia com a seleção');
    const segundo = botao('Colar com Velkora');
    act(() => segundo.focus());
    fireEvent.click(segundo);
    expect(primeiro.textContent).toBe('Ctrl + Shift + C');
    expect(segundo.textContent).toBe('Pressione as teclas…');
  });
});
