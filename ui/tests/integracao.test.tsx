import { act, fireEvent, screen } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  adiar,
  emitir,
  esvaziar,
  limparShell,
  responder,
  respostas,
  shell,
} from './apoio/copiaFalsa';
import {
  carregarConfiguracoes,
  enviados,
  montarConfiguracoes,
  type Montada,
} from './apoio/configuracoesFalsa';

let salvarConfig: (parcial: Record<string, unknown>) => void;
beforeAll(async () => {
  const modulos = await carregarConfiguracoes();
  salvarConfig = modulos.config.salvarConfig;
});

// The shell's shortcut service: combinations held by other programs are refused, and so is one
// that is registered already.
let ocupadas: Set<string>;
let registradas: string[];
beforeEach(() => {
  limparShell();
  ocupadas = new Set();
  registradas = [];
  respostas['plugin:global-shortcut|register'] = ({ shortcut }) => {
    const atalho = shortcut as string;
    if (ocupadas.has(atalho) || registradas.includes(atalho)) throw 'recusado';
    registradas.push(atalho);
  };
  respostas['plugin:global-shortcut|unregister_all'] = () => {
    registradas = [];
  };
  respostas.tomar_origens_pendentes = () => [];
  respostas.contar_origens = (args) =>
    (args.caminhos as string[]).map((caminho) => ({
      caminho,
      nome: caminho.split('/').pop(),
      ehPasta: false,
      existe: true,
      arquivos: 1,
      pastas: 0,
      bytes: 10,
    }));
});

const configurar = (config: Record<string, unknown>) =>
  localStorage.setItem('velkora.config', JSON.stringify(config));

const pressionar = (shortcut: string, state = 'Pressed') =>
  emitir('plugin:global-shortcut|triggered', { shortcut, state });

async function comCopia(pagina: Montada, id: number): Promise<void> {
  respostas.iniciar_copia = () => id;
  await act(() => pagina.copia().adicionarOrigens(['/home/ana/Fotos']));
  act(() => pagina.copia().definirDestino('/media/ana/Backup'));
  await act(() => pagina.copia().iniciar());
  expect(pagina.copia().idAtivo).toBe(id);
}

describe('integration switches', () => {
  it('are applied at mount and again when one of them changes', async () => {
    await montarConfiguracoes({ tela: false });
    expect(enviados('aplicar_integracao')).toEqual([
      { menu: false, bandeja: true, iniciarWindows: false, idioma: 'pt' },
    ]);
    act(() => salvarConfig({ semCache: false }));
    await esvaziar();
    expect(enviados('aplicar_integracao')).toHaveLength(1);
    act(() => salvarConfig({ menuContexto: true }));
    await esvaziar();
    expect(enviados('aplicar_integracao').at(-1)).toEqual({
      menu: true,
      bandeja: true,
      iniciarWindows: false,
      idioma: 'pt',
    });
  });
});

describe('sources handed over', () => {
  it('takes the pending batches and the later ones, each into a new copy', async () => {
    respostas.tomar_origens_pendentes = () => [{ modo: 'mover', caminhos: ['/home/ana/a.txt'] }];
    const pagina = await montarConfiguracoes({ tela: false });
    await esvaziar();
    expect(pagina.copia().rascunho.modo).toBe('mover');
    expect(pagina.copia().rascunho.origens.map((o) => o.caminho)).toEqual(['/home/ana/a.txt']);
    expect(pagina.estado().tela).toBe('nova-copia');

    act(() => pagina.estado().irPara('fila'));
    await emitir('adicionar-origens', { modo: 'qualquer', caminhos: ['/home/ana/b.txt'] });
    expect(pagina.copia().rascunho.modo).toBe('copiar');
    expect(pagina.copia().rascunho.origens.map((o) => o.caminho)).toEqual([
      '/home/ana/a.txt',
      '/home/ana/b.txt',
    ]);
    expect(pagina.estado().tela).toBe('nova-copia');
  });

  it('reopened window: the running copy, else a new one', async () => {
    const pagina = await montarConfiguracoes({ tela: false });
    act(() => pagina.estado().irPara('fila'));
    await emitir('janela-reaberta', null);
    expect(pagina.estado().tela).toBe('nova-copia');
    await comCopia(pagina, 4);
    act(() => pagina.estado().irPara('fila'));
    await emitir('janela-reaberta', null);
    expect(pagina.estado().tela).toBe('copiando');
  });
});

describe('shortcut registration passes', () => {
  const comAtalhos = (atalhos?: Record<string, string>) =>
    configurar({ atalhosGlobais: true, ...(atalhos ? { atalhos } : {}) });

  it('off: all released, nothing registered', async () => {
    await montarConfiguracoes({ tela: false });
    expect(shell.nomes()).toContain('plugin:global-shortcut|unregister_all');
    expect(enviados('plugin:global-shortcut|register')).toEqual([]);
  });

  it('one refused: only its row warns, the others work', async () => {
    ocupadas.add('Ctrl+Shift+V');
    comAtalhos();
    await montarConfiguracoes();
    await esvaziar();
    expect(registradas).toEqual(['Ctrl+Shift+C', 'Ctrl+Shift+Space', 'Ctrl+Alt+P']);
    fireEvent.click(screen.getByRole('tab', { name: 'Atalhos' }));
    expect(
      screen.getByText(
        'Atenção: não foi possível usar Ctrl + Shift + V (talvez outro programa já use)',
      ),
    ).toBeTruthy();
    expect(screen.getAllByText(/^Atenção/)).toHaveLength(1);

    respostas.alternar_janela = () => null;
    await pressionar('Ctrl+Shift+Space');
    expect(enviados('alternar_janela')).toHaveLength(1);
  });

  // Where nothing can be grabbed the shell says why, and each row says that instead of
  // suspecting another program.
  it.each([
    'atalhos globais indisponíveis fora da janela do programa',
    'atalhos globais indisponíveis: só funcionam numa sessão X11',
  ])('nothing can be grabbed (%s): each row gives the reason', async (motivo) => {
    respostas['plugin:global-shortcut|register'] = () => {
      throw motivo;
    };
    comAtalhos();
    await montarConfiguracoes();
    await esvaziar();
    fireEvent.click(screen.getByRole('tab', { name: 'Atalhos' }));
    expect(screen.getAllByText(/^Atenção/).map((a) => a.textContent)).toEqual(
      ['Ctrl + Shift + C', 'Ctrl + Shift + V', 'Ctrl + Shift + Espaço', 'Ctrl + Alt + P'].map(
        (atalho) => `Atenção: não foi possível usar ${atalho}: ${motivo}`,
      ),
    );
  });

  it('a duplicate: the later action is refused, the first keeps the combination', async () => {
    comAtalhos({
      novaCopia: 'Ctrl+Alt+P',
      colar: 'Ctrl+Shift+V',
      janela: 'Ctrl+Shift+Space',
      pausar: 'Ctrl+Alt+P',
    });
    respostas.estado_explorer = () => ({ selecao: [], pasta: null, area: [] });
    await montarConfiguracoes();
    await esvaziar();
    fireEvent.click(screen.getByRole('tab', { name: 'Atalhos' }));
    const aviso = screen.getByText(
      'Atenção: não foi possível usar Ctrl + Alt + P (talvez outro programa já use)',
    );
    expect(aviso.closest('.linha-config')?.textContent).toContain('Pausar ou retomar tudo');

    await pressionar('Ctrl+Alt+P');
    expect(enviados('estado_explorer')).toHaveLength(1);
    expect(enviados('pausar_tudo')).toEqual([]);
  });

  it('an older pass superseded registers nothing and leaves the errors to the newer', async () => {
    comAtalhos();
    ocupadas.add('Ctrl+Shift+C');
    adiar('plugin:global-shortcut|unregister_all');
    await montarConfiguracoes({ tela: false });
    act(() =>
      salvarConfig({
        atalhos: {
          novaCopia: 'Ctrl+Alt+N',
          colar: 'Ctrl+Shift+V',
          janela: 'Ctrl+Shift+Space',
          pausar: 'Ctrl+Shift+C',
        },
      }),
    );
    // The newer pass is answered first; the older one's answer comes last.
    await responder('plugin:global-shortcut|unregister_all', null, 1);
    await esvaziar();
    await responder('plugin:global-shortcut|unregister_all', null, 0);
    await esvaziar();
    expect(enviados('plugin:global-shortcut|register').map((a) => a.shortcut)).toEqual([
      'Ctrl+Alt+N',
      'Ctrl+Shift+V',
      'Ctrl+Shift+Space',
      'Ctrl+Shift+C',
    ]);
    const { lerErrosAtalhos } = await import('../estado/errosAtalhos');
    expect(Object.keys(lerErrosAtalhos())).toEqual(['pausar']);
  });

  it('acts on "Pressed" only', async () => {
    comAtalhos();
    respostas.alternar_janela = () => null;
    await montarConfiguracoes({ tela: false });
    await esvaziar();
    await pressionar('Ctrl+Shift+Space', 'Released');
    expect(enviados('alternar_janela')).toEqual([]);
    await pressionar('Ctrl+Shift+Space');
    expect(enviados('alternar_janela')).toHaveLength(1);
  });

  it('"Restaurar padrões" turns them off, clears their errors and reapplies the switches', async () => {
    ocupadas.add('Ctrl+Shift+V');
    configurar({ atalhosGlobais: true, menuContexto: true });
    await montarConfiguracoes();
    await esvaziar();
    fireEvent.click(screen.getByRole('tab', { name: 'Atalhos' }));
    expect(screen.getAllByText(/^Atenção/)).toHaveLength(1);
    const antes = enviados('plugin:global-shortcut|register').length;

    fireEvent.click(screen.getByRole('button', { name: 'Restaurar padrões' }));
    await esvaziar();
    expect(screen.queryAllByText(/^Atenção/)).toHaveLength(0);
    expect(
      screen.getByRole('switch', { name: 'Atalhos globais' }).getAttribute('aria-checked'),
    ).toBe('false');
    expect(registradas).toEqual([]);
    expect(enviados('plugin:global-shortcut|register')).toHaveLength(antes);
    expect(enviados('aplicar_integracao').at(-1)).toEqual({
      menu: false,
      bandeja: true,
      iniciarWindows: false,
      idioma: 'pt',
    });
    expect(JSON.parse(localStorage.getItem('velkora.config')!).atalhosGlobais).toBe(false);
  });
});

describe('shortcut actions', () => {
  it('pause toggle used twice pauses, then resumes, the page copy and everything', async () => {
    comAtalhosPadrao();
    const pagina = await montarConfiguracoes({ tela: false });
    await esvaziar();
    await comCopia(pagina, 9);
    await pressionar('Ctrl+Alt+P');
    // the tray's item is the same toggle
    await emitir('atalho', 'pausar');
    expect(enviados('pausar_copia')).toEqual([{ id: 9 }]);
    expect(enviados('retomar_copia')).toEqual([{ id: 9 }]);
    expect(enviados('pausar_tudo')).toEqual([{ pausar: true }, { pausar: false }]);
    await emitir('atalho', 'outra');
    expect(enviados('pausar_tudo')).toHaveLength(2);
  });

  it('"Colar com Velkora": the copied files as sources, the open folder as destination', async () => {
    comAtalhosPadrao();
    respostas.estado_explorer = () => ({
      selecao: ['/x'],
      pasta: '/media/ana/Backup',
      area: ['/home/ana/a.txt'],
    });
    const pagina = await montarConfiguracoes({ tela: false });
    await esvaziar();
    act(() => pagina.estado().irPara('fila'));
    await pressionar('Ctrl+Shift+V');
    await esvaziar();
    expect(pagina.copia().rascunho.origens.map((o) => o.caminho)).toEqual(['/home/ana/a.txt']);
    expect(pagina.copia().rascunho.destino).toBe('/media/ana/Backup');
    expect(pagina.estado().tela).toBe('nova-copia');
    expect(shell.nomes()).toEqual(
      expect.arrayContaining(['plugin:window|show', 'plugin:window|unminimize']),
    );
  });

  it('"Nova cópia com a seleção": the selection as the sources of a copy', async () => {
    comAtalhosPadrao();
    respostas.estado_explorer = () => ({ selecao: ['/home/ana/c'], pasta: null, area: [] });
    const pagina = await montarConfiguracoes({ tela: false });
    await esvaziar();
    act(() => pagina.copia().ajustar({ modo: 'mover' }));
    await pressionar('Ctrl+Shift+C');
    await esvaziar();
    expect(pagina.copia().rascunho.origens.map((o) => o.caminho)).toEqual(['/home/ana/c']);
    expect(pagina.copia().rascunho.modo).toBe('copiar');
  });
});

function comAtalhosPadrao() {
  configurar({ atalhosGlobais: true });
}
