import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { ComponentType } from 'react';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Projeto } from '../ponte/tipos';
import {
  adiar,
  carregarEstado,
  esvaziar,
  limparShell,
  preparar,
  responder,
  respostas,
  resumo,
  shell,
  type Pagina,
} from './apoio/copiaFalsa';

type Estado = Awaited<ReturnType<typeof carregarEstado>>;
let estado: Estado;
let TelaProjetos: ComponentType;
let EditorProjeto: ComponentType;
let projetoVazio: Readonly<Projeto>;

beforeAll(async () => {
  estado = await carregarEstado();
  ({ TelaProjetos } = await import('../telas/projetos/TelaProjetos'));
  ({ EditorProjeto } = await import('../telas/projetos/EditorProjeto'));
  ({ projetoVazio } = await import('../base/projeto'));
});
beforeEach(() => {
  limparShell();
  respostas.listar_unidades = () => [];
  respostas.contar_origens = (args) => (args.caminhos as string[]).map((c) => resumo(c));
});

const enviados = (cmd: string) => shell.chamadas.filter((c) => c.cmd === cmd).map((c) => c.args);
const botao = (nome: string) => screen.getByRole('button', { name: nome });
const dialogoAberto = () => screen.getByRole('dialog');

function projeto(extra: Partial<Projeto> = {}): Projeto {
  return {
    ...projetoVazio,
    nome: 'Fotos',
    origens: ['/home/ana/Fotos'],
    destino: '/media/ana/Backup',
    ...extra,
  };
}

async function montar(Tela: ComponentType, emEdicao?: Projeto): Promise<Pagina> {
  const { ProvedorEstado, ProvedorCopia, useCopia, useEstado } = estado;
  const pagina = {} as { copia: ReturnType<typeof useCopia>; estado: ReturnType<typeof useEstado> };
  function Espiao() {
    pagina.copia = useCopia();
    pagina.estado = useEstado();
    return null;
  }
  render(
    <ProvedorEstado>
      <ProvedorCopia>
        <Espiao />
        <Tela />
      </ProvedorCopia>
    </ProvedorEstado>,
  );
  await esvaziar();
  if (emEdicao) {
    act(() => pagina.copia.editarProjeto(emEdicao));
    await esvaziar();
  }
  return { copia: () => pagina.copia, estado: () => pagina.estado };
}

// The screens mount both providers; on a busy machine that takes a while.
describe('project editor', { timeout: 20_000 }, () => {
  it('keeps the saved id after "Salvar e executar", so a later save updates that project', async () => {
    let salvos = 0;
    respostas.salvar_projeto = (args) => {
      const recebido = args.projeto as Projeto;
      salvos += 1;
      return { ...recebido, id: recebido.id || `p${salvos}`, criadoMs: 5 };
    };
    await montar(EditorProjeto, projeto());
    fireEvent.change(screen.getByPlaceholderText('*.tmp, node_modules, **/cache/*'), {
      target: { value: ' *.tmp ;node_modules\n\n, **/cache/* ' },
    });
    fireEvent.click(botao('Salvar e executar'));
    await esvaziar();
    // The backup drive is not connected: the run is refused after the save.
    expect(within(dialogoAberto()).getByText(/não está conectada/)).toBeTruthy();
    fireEvent.click(botao('Entendi'));
    expect(screen.getByText('Editar')).toBeTruthy();
    expect(botao('Excluir projeto')).toBeTruthy();
    fireEvent.click(botao('Salvar'));
    await esvaziar();
    expect(enviados('salvar_projeto').map((a) => (a.projeto as Projeto).id)).toEqual(['', 'p1']);
    expect((enviados('salvar_projeto')[0].projeto as Projeto).ignorarPadroes).toEqual([
      '*.tmp',
      'node_modules',
      '**/cache/*',
    ]);
  });

  it.each([
    ['everything missing', { nome: ' ', origens: [], destino: '' }, 'Dê um nome ao projeto.'],
    ['no origin nor destination', { origens: [], destino: '' }, 'Adicione pelo menos uma origem.'],
    ['no destination', { destino: '' }, 'Escolha o destino.'],
  ])('checks before saving: %s', async (_caso, extra, texto) => {
    await montar(EditorProjeto, projeto(extra));
    fireEvent.click(botao('Salvar'));
    await esvaziar();
    expect(within(dialogoAberto()).getByText(texto)).toBeTruthy();
    expect(enviados('salvar_projeto')).toEqual([]);
  });

  it('counts a new origin alone while the first count is still on its way', async () => {
    adiar('contar_origens');
    respostas['plugin:dialog|open'] = () => ['/srv/b', '/home/ana/Fotos'];
    await montar(EditorProjeto, projeto());
    expect(screen.getByText('…')).toBeTruthy();
    fireEvent.click(botao('Adicionar origem'));
    await esvaziar();
    expect(enviados('contar_origens')).toEqual([
      { caminhos: ['/home/ana/Fotos'] },
      { caminhos: ['/srv/b'] },
    ]);
    await responder('contar_origens', [resumo('/srv/b', { existe: false })], 1);
    await responder('contar_origens', [resumo('/home/ana/Fotos', { bytes: 2048 })]);
    expect(screen.getByText('2 KB')).toBeTruthy();
    expect(screen.getByText('não encontrada')).toBeTruthy();
    // The same folders again add nothing and count nothing.
    fireEvent.click(botao('Adicionar origem'));
    await esvaziar();
    expect(screen.getAllByRole('button', { name: /^Remover / })).toHaveLength(2);
    expect(enviados('contar_origens')).toHaveLength(2);
  });

  it('shows a failed delete and stays open', async () => {
    respostas.excluir_projeto = () => {
      throw 'No such file or directory (os error 2)';
    };
    const pagina = await montar(EditorProjeto, projeto({ id: 'p7' }));
    fireEvent.click(botao('Excluir projeto'));
    expect(document.activeElement).toBe(
      within(dialogoAberto()).getByRole('button', { name: 'Cancelar' }),
    );
    fireEvent.click(within(dialogoAberto()).getByRole('button', { name: 'Excluir projeto' }));
    await esvaziar();
    expect(
      within(dialogoAberto()).getByText('No such file or directory (os error 2)'),
    ).toBeTruthy();
    expect(pagina.copia().projetoEmEdicao?.id).toBe('p7');
  });
});

describe('projects screen', { timeout: 20_000 }, () => {
  const salvos = () => [
    projeto({ id: 'p1', nome: 'Fotos/2026', ignorarPadroes: ['*.tmp'], verificar: true }),
    projeto({ id: 'p2', nome: 'Notas', origens: ['/a', '/b', '/c'], destino: '' }),
  ];

  it('shows the cards, searches, and names the real folder in the footer', async () => {
    respostas.listar_projetos = salvos;
    respostas['plugin:path|app_data_dir'] = () => '/tmp/casa/VelkoraCopy';
    await montar(TelaProjetos);
    expect(screen.getByText('/home/ana/Fotos → /media/ana/Backup')).toBeTruthy();
    expect(screen.getByText('/a +2 → —')).toBeTruthy();
    expect(screen.getByText('Filtros')).toBeTruthy();
    expect(screen.getAllByText('Nunca executado')).toHaveLength(2);
    expect(screen.getByText('/tmp/casa/VelkoraCopy/projetos')).toBeTruthy();
    fireEvent.change(screen.getByRole('searchbox', { name: 'Buscar projeto' }), {
      target: { value: 'zzz' },
    });
    expect(screen.getByText('Nenhum projeto com “zzz”.')).toBeTruthy();
  });

  it('shows a refused run, and offers no run while the page copy goes on', async () => {
    respostas.listar_projetos = salvos;
    const pagina = await montar(TelaProjetos);
    fireEvent.click(screen.getAllByRole('button', { name: 'Executar' })[0]);
    await esvaziar();
    // The backup drive of the first project is not connected.
    expect(within(dialogoAberto()).getByText(/não está conectada/)).toBeTruthy();
    fireEvent.click(botao('Entendi'));
    await preparar(pagina);
    respostas.iniciar_copia = () => 4;
    await act(() => pagina.copia().iniciar());
    for (const executar of screen.getAllByRole('button', { name: 'Executar' })) {
      expect(executar.hasAttribute('disabled')).toBe(true);
    }
  });

  const falha = (texto: string) => () => {
    throw texto;
  };

  it.each([
    ['duplicate', 'Duplicar', 'duplicar_projeto', null],
    ['export', 'Exportar projeto (.velkora)', 'exportar_projeto', '/tmp/Fotos-2026.velkora'],
    ['delete', 'Excluir projeto', 'excluir_projeto', null],
  ])('shows a failed %s', async (_caso, entrada, comando, caminho) => {
    respostas.listar_projetos = salvos;
    respostas['plugin:dialog|save'] = () => caminho;
    respostas[comando] = falha(`falhou: ${comando}`);
    await montar(TelaProjetos);
    fireEvent.click(botao('Mais opções de Fotos/2026'));
    fireEvent.click(screen.getByRole('menuitem', { name: entrada }));
    if (comando === 'excluir_projeto') {
      fireEvent.click(within(dialogoAberto()).getByRole('button', { name: 'Excluir projeto' }));
    }
    await esvaziar();
    expect(within(dialogoAberto()).getByText(`falhou: ${comando}`)).toBeTruthy();
    expect(enviados(comando)).toEqual([
      comando === 'exportar_projeto' ? { id: 'p1', caminho } : { id: 'p1' },
    ]);
    expect(enviados('listar_projetos')).toHaveLength(1);
  });

  it('offers the export under a file name without the slash', async () => {
    respostas.listar_projetos = salvos;
    await montar(TelaProjetos);
    fireEvent.click(botao('Mais opções de Fotos/2026'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Exportar projeto (.velkora)' }));
    await esvaziar();
    expect(enviados('plugin:dialog|save')).toEqual([
      {
        title: 'Exportar projeto',
        defaultPath: 'Fotos-2026.velkora',
        filters: [{ name: 'Projeto do Velkora Copy', extensions: ['velkora'] }],
      },
    ]);
    // Cancelled: nothing is written.
    expect(enviados('exportar_projeto')).toEqual([]);
  });

  it('imports through the open dialog and shows a refused file', async () => {
    respostas.listar_projetos = () => [];
    respostas['plugin:dialog|open'] = () => '/tmp/outro.json';
    respostas.importar_projeto = falha('este arquivo não é um projeto do Velkora Copy');
    await montar(TelaProjetos);
    fireEvent.click(botao('Importar projeto'));
    await esvaziar();
    expect(enviados('plugin:dialog|open')[0].filters).toEqual([
      { name: 'Projeto do Velkora Copy', extensions: ['velkora', 'json'] },
    ]);
    expect(enviados('importar_projeto')).toEqual([{ caminho: '/tmp/outro.json' }]);
    expect(
      within(dialogoAberto()).getByText('este arquivo não é um projeto do Velkora Copy'),
    ).toBeTruthy();
  });
});
