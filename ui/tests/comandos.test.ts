import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso } from './apoio/shellFalso';

const shell = instalarShellFalso({ eco: (args) => args });
let comandos: typeof import('../ponte/comandos');

beforeAll(async () => {
  vi.resetModules();
  comandos = await import('../ponte/comandos');
});

beforeEach(() => {
  shell.chamadas.length = 0;
});

const pedido = {
  origens: ['/home/ana/Fotos'],
  destino: '/media/ana/Backup',
  modo: 'copiar' as const,
  seJaExistir: 'perguntar' as const,
  verificar: false,
  manterDatas: true,
  ignorarOcultos: false,
};
const projeto = {
  id: 'p1',
  nome: 'Fotos',
  origens: ['/home/ana/Fotos'],
  destino: '/media/ana/Backup',
  modo: 'copiar',
  seJaExistir: 'pular',
  verificar: true,
  manterDatas: true,
  ignorarOcultos: false,
  ignorarPadroes: [],
  ultimaExecucao: null,
  criadoMs: 0,
};

describe('command wrappers', () => {
  // Every command of the dispatcher but `janela_pronta`, with the arguments it must send.
  const casos: [string, (c: typeof comandos) => Promise<unknown>, Record<string, unknown>][] = [
    ['criar_pasta', (c) => c.criar_pasta('/a/b'), { caminho: '/a/b' }],
    ['iniciar_copia', (c) => c.iniciar_copia(pedido), { pedido }],
    ['pausar_copia', (c) => c.pausar_copia(4), { id: 4 }],
    [
      'adicionar_a_fila',
      (c) => c.adicionar_a_fila(pedido, 'Fotos', 2048, 3),
      { pedido, nome: 'Fotos', bytesTotal: 2048, arquivosTotal: 3 },
    ],
    ['tarefas_interrompidas', (c) => c.tarefas_interrompidas(), {}],
    ['tomar_origens_pendentes', (c) => c.tomar_origens_pendentes(), {}],
    ['tomar_projeto_pendente', (c) => c.tomar_projeto_pendente(), {}],
    ['retomar_copia', (c) => c.retomar_copia(5), { id: 5 }],
    ['cancelar_copia', (c) => c.cancelar_copia(6), { id: 6 }],
    ['descartar_copia', (c) => c.descartar_copia(7), { id: 7 }],
    ['conflitos_pendentes', (c) => c.conflitos_pendentes(8), { id: 8 }],
    [
      'resolver_conflitos',
      (c) => c.resolver_conflitos(9, ['/d/x'], 'pular'),
      { id: 9, destinos: ['/d/x'], acao: 'pular' },
    ],
    [
      'tentar_de_novo',
      (c) => c.tentar_de_novo(10, '/o/x', '/d/x'),
      { id: 10, origem: '/o/x', destino: '/d/x' },
    ],
    [
      'exportar_relatorio',
      (c) => c.exportar_relatorio(11, '/r.csv'),
      { id: 11, caminho: '/r.csv' },
    ],
    ['acao_energia', (c) => c.acao_energia('suspender'), { acao: 'suspender' }],
    ['contar_origens', (c) => c.contar_origens(['/a', '/b']), { caminhos: ['/a', '/b'] }],
    ['copias_rodando', (c) => c.copias_rodando(), {}],
    ['listar_fila', (c) => c.listar_fila(), {}],
    ['reordenar_fila', (c) => c.reordenar_fila([3, 1, 2]), { ids: [3, 1, 2] }],
    ['pausar_tarefa', (c) => c.pausar_tarefa(12, true), { id: 12, pausar: true }],
    ['pausar_tudo', (c) => c.pausar_tudo(false), { pausar: false }],
    ['remover_da_fila', (c) => c.remover_da_fila(13), { id: 13 }],
    ['limpar_concluidas', (c) => c.limpar_concluidas(), {}],
    ['retomar_tarefa', (c) => c.retomar_tarefa('c1700000000000'), { id: 'c1700000000000' }],
    ['descartar_tarefa', (c) => c.descartar_tarefa('c1700000000001'), { id: 'c1700000000001' }],
    ['sair_app', (c) => c.sair_app(), {}],
    ['alternar_janela', (c) => c.alternar_janela(), {}],
    [
      'aplicar_integracao',
      (c) => c.aplicar_integracao(true, false, true, 'es'),
      { menu: true, bandeja: false, iniciarWindows: true, idioma: 'es' },
    ],
    ['estado_explorer', (c) => c.estado_explorer(), {}],
    ['listar_unidades', (c) => c.listar_unidades(), {}],
    [
      'testar_unidade',
      (c) => c.testar_unidade('/media/usb', '0A1B2C3D'),
      { raiz: '/media/usb', serie: '0A1B2C3D' },
    ],
    ['velocidades_salvas', (c) => c.velocidades_salvas(), {}],
    ['listar_projetos', (c) => c.listar_projetos(), {}],
    ['salvar_projeto', (c) => c.salvar_projeto(projeto), { projeto }],
    ['excluir_projeto', (c) => c.excluir_projeto('p1'), { id: 'p1' }],
    ['duplicar_projeto', (c) => c.duplicar_projeto('p1'), { id: 'p1' }],
    [
      'registrar_execucao',
      (c) =>
        c.registrar_execucao('p1', {
          bytes: 1,
          arquivos: 2,
          duracaoMs: 3,
          erros: 0,
          cancelada: false,
        }),
      {
        id: 'p1',
        execucao: { quandoMs: 0, bytes: 1, arquivos: 2, duracaoMs: 3, erros: 0, cancelada: false },
      },
    ],
    [
      'exportar_projeto',
      (c) => c.exportar_projeto('p1', '/f.velkora'),
      { id: 'p1', caminho: '/f.velkora' },
    ],
    ['importar_projeto', (c) => c.importar_projeto('/f.velkora'), { caminho: '/f.velkora' }],
    ['criar_atalho', (c) => c.criar_atalho('p1'), { id: 'p1' }],
  ];

  it('covers the 41 commands, janela_pronta aside, with distinct names', () => {
    expect(new Set(casos.map(([nome]) => nome)).size).toBe(40);
    expect(casos.map(([nome]) => nome)).not.toContain('janela_pronta');
  });

  it.each(casos)('%s sends its name and arguments', async (nome, chamar, args) => {
    await chamar(comandos);
    expect(shell.chamadas).toEqual([{ cmd: nome, args }]);
  });

  it('places quandoMs first in an execution record and lets the caller override it', async () => {
    await comandos.registrar_execucao('p2', { bytes: 5, quandoMs: 99 });
    const execucao = shell.chamadas[0].args.execucao as Record<string, unknown>;
    expect(execucao).toEqual({ quandoMs: 99, bytes: 5 });
    await comandos.registrar_execucao('p2', { bytes: 5 });
    expect(Object.keys(shell.chamadas[1].args.execucao as object)).toEqual(['quandoMs', 'bytes']);
  });
});

describe('event wrappers', () => {
  const casos: [string, keyof typeof import('../ponte/comandos'), unknown, boolean][] = [
    ['copia-progresso', 'ouvirCopiaProgresso', { id: 1, bytesCopiados: 5 }, true],
    ['copia-concluida', 'ouvirCopiaConcluida', { id: 1, cancelada: false }, true],
    ['fila-mudou', 'ouvirFilaMudou', null, false],
    ['adicionar-origens', 'ouvirAdicionarOrigens', { modo: 'copiar', caminhos: ['/a'] }, true],
    ['executar-projeto', 'ouvirExecutarProjeto', 'p1', true],
    ['janela-reaberta', 'ouvirJanelaReaberta', null, false],
    ['expandir-mini', 'ouvirExpandirMini', null, false],
    ['atalho', 'ouvirAtalho', 'pausar', true],
    ['pedir-sair', 'ouvirPedirSair', null, false],
  ];

  it.each(casos)('%s reaches its listener', async (evento, wrapper, carga, comCarga) => {
    const ouvinte = vi.fn();
    const ouvir = comandos[wrapper] as (f: (...a: unknown[]) => void) => Promise<() => void>;
    const parar = await ouvir(ouvinte);
    expect(shell.chamadas[0]).toMatchObject({
      cmd: 'plugin:event|listen',
      args: { event: evento },
    });
    shell.emitir(evento, carga);
    expect(ouvinte).toHaveBeenCalledTimes(1);
    expect(ouvinte.mock.calls[0]).toEqual(comCarga ? [carga] : []);
    parar();
    shell.emitir(evento, carga);
    expect(ouvinte).toHaveBeenCalledTimes(1);
  });
});
