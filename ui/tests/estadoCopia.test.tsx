import { act } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  adiar,
  carregarEstado,
  chamar,
  emitir,
  limparShell,
  montar,
  pendentes,
  preparar,
  progresso,
  recusar,
  relatorio,
  responder,
  respostas,
  resumo,
  shell,
  type Pagina,
} from './apoio/copiaFalsa';

beforeAll(carregarEstado);
beforeEach(() => {
  limparShell();
  respostas['plugin:notification|is_permission_granted'] = () => true;
});

const enviados = (cmd: string) => shell.chamadas.filter((c) => c.cmd === cmd).map((c) => c.args);

const conflito = (destino: string) => ({
  origem: '/home/ana/' + destino,
  destino: '/media/ana/Backup/' + destino,
  tamanhoOrigem: 1,
  tamanhoDestino: 2,
  escritaOrigem: 0,
  escritaDestino: 0,
});

// Starts the prepared request and answers it with `id`.
async function iniciarCom(pagina: Pagina, id: number): Promise<void> {
  adiar('iniciar_copia');
  const partida = chamar(() => pagina.copia().iniciar());
  await responder('iniciar_copia', id);
  await partida.fim();
}

interface Caso {
  nome: string;
  roteiro: (p: Pagina) => Promise<void>;
  confere: (p: Pagina) => void;
}

// Each row is one order in which replies and events can meet the copy state.
const ordens: Caso[] = [
  {
    nome: 'completion that arrives before the start reply is replayed once the id is known',
    roteiro: async (p) => {
      adiar('iniciar_copia');
      const partida = chamar(() => p.copia().iniciar());
      await emitir('copia-progresso', progresso(7, { decorridoMs: 1500, velocidade: 50 }));
      await emitir('copia-concluida', relatorio(7));
      expect(p.copia().iniciando).toBe(true);
      expect(p.copia().emAndamento).toBe(true);
      await responder('iniciar_copia', 7);
      await partida.fim();
    },
    confere: (p) => {
      expect(p.copia().idAtivo).toBe(7);
      expect(p.copia().relatorio?.id).toBe(7);
      expect(p.copia().historico).toEqual([50]);
      expect(p.copia().iniciando).toBe(false);
      expect(p.copia().emAndamento).toBe(false);
      expect(p.estado().tela).toBe('concluido');
    },
  },
  {
    nome: 'events of other jobs kept during a start are dropped once the reply names the copy',
    roteiro: async (p) => {
      adiar('iniciar_copia');
      const partida = chamar(() => p.copia().iniciar());
      await emitir('copia-progresso', progresso(3, { bytesCopiados: 9 }));
      await emitir('copia-concluida', relatorio(3));
      await responder('iniciar_copia', 7);
      await partida.fim();
      await emitir('copia-concluida', relatorio(3));
    },
    confere: (p) => {
      expect(p.copia().idAtivo).toBe(7);
      expect(p.copia().progresso).toBeNull();
      expect(p.copia().relatorio).toBeNull();
      expect(p.estado().tela).toBe('copiando');
    },
  },
  {
    nome: 'a second start while the first is pending discards the first copy when it replies',
    roteiro: async (p) => {
      adiar('iniciar_copia');
      const primeira = chamar(() => p.copia().iniciar());
      act(() => p.copia().ajustar({ origens: [resumo('/home/ana/Musica')] }));
      const segunda = chamar(() => p.copia().iniciar());
      await responder('iniciar_copia', 7);
      await primeira.fim();
      expect(p.copia().iniciando).toBe(true);
      await emitir('copia-progresso', progresso(7));
      await responder('iniciar_copia', 8);
      await segunda.fim();
      await emitir('copia-concluida', relatorio(7));
    },
    confere: (p) => {
      expect(enviados('descartar_copia')).toEqual([{ id: 7 }]);
      expect(p.copia().idAtivo).toBe(8);
      expect(p.copia().ativa?.nome).toBe('Musica');
      expect(p.copia().relatorio).toBeNull();
      expect(p.copia().iniciando).toBe(false);
    },
  },
  {
    nome: 'a start rejected after a finished copy leaves no page copy',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      await emitir('copia-concluida', relatorio(7));
      act(() => p.copia().ajustar({ origens: [resumo('/home/ana/Fotos')] }));
      adiar('iniciar_copia');
      const partida = chamar(() => p.copia().iniciar());
      await recusar('iniciar_copia', 'nenhuma origem escolhida');
      expect((await partida.fim()).erro).toBe('nenhuma origem escolhida');
    },
    confere: (p) => {
      expect(enviados('descartar_copia')).toEqual([{ id: 7 }]);
      expect(p.copia().idAtivo).toBeNull();
      expect(p.copia().ativa).toBeNull();
      expect(p.copia().emAndamento).toBe(false);
    },
  },
  {
    nome: 'resuming an interrupted copy rejected after a finished copy leaves no page copy',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      await emitir('copia-concluida', relatorio(7));
      adiar('retomar_tarefa');
      const pedido = { origens: ['/a'], destino: '/b', modo: 'copiar' } as never;
      const partida = chamar(() =>
        p.copia().retomarInterrompida({ id: 'c1', pedido, inicio: 0, inicioMs: 0 }),
      );
      await recusar('retomar_tarefa', 'id inválido');
      expect((await partida.fim()).erro).toBe('id inválido');
    },
    confere: (p) => {
      expect(p.copia().idAtivo).toBeNull();
      expect(p.copia().emAndamento).toBe(false);
      expect(p.estado().tela).toBe('concluido');
    },
  },
  {
    nome: 'a start rejected while the earlier copy still runs keeps following that copy',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      act(() => p.copia().ajustar({ origens: [resumo('/home/ana/Fotos')] }));
      adiar('iniciar_copia');
      const partida = chamar(() => p.copia().iniciar());
      await emitir('copia-progresso', progresso(7, { bytesCopiados: 40 }));
      await recusar('iniciar_copia', 'falhou');
      await partida.fim();
      await emitir('copia-concluida', relatorio(7));
    },
    confere: (p) => {
      expect(p.copia().idAtivo).toBe(7);
      expect(p.copia().progresso?.bytesCopiados).toBe(40);
      expect(p.copia().relatorio?.id).toBe(7);
    },
  },
  {
    nome: 'only the latest pending-conflict question counts',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      adiar('conflitos_pendentes');
      await emitir('copia-progresso', progresso(7, { conflitos: 1 }));
      await emitir('copia-progresso', progresso(7, { conflitos: 2 }));
      await responder('conflitos_pendentes', [conflito('a'), conflito('b')], 1);
      await responder('conflitos_pendentes', [conflito('a')]);
    },
    confere: (p) => {
      expect(p.copia().conflitos.map((c) => c.destino)).toEqual([
        '/media/ana/Backup/a',
        '/media/ana/Backup/b',
      ]);
    },
  },
  {
    nome: 'a conflict list that answers after the copy was ended is not applied',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      adiar('conflitos_pendentes');
      await emitir('copia-progresso', progresso(7, { conflitos: 1 }));
      act(() => p.copia().encerrar());
      await responder('conflitos_pendentes', [conflito('a')]);
    },
    confere: (p) => {
      expect(p.copia().conflitos).toEqual([]);
      expect(p.copia().idAtivo).toBeNull();
      expect(p.estado().tela).toBe('nova-copia');
    },
  },
  {
    nome: 'a conflict count that does not change asks nothing; a change asks once',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      respostas.conflitos_pendentes = () => [conflito('a')];
      await emitir('copia-progresso', progresso(7, { conflitos: 2 }));
      await emitir('copia-progresso', progresso(7, { conflitos: 2 }));
      await emitir('copia-progresso', progresso(7, { conflitos: 1 }));
    },
    confere: (p) => {
      expect(enviados('conflitos_pendentes')).toEqual([{ id: 7 }, { id: 7 }]);
      expect(p.copia().conflitos).toHaveLength(1);
    },
  },
  {
    nome: 'retries and resolutions are sent one at a time, and the last reply wins',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      await emitir('copia-concluida', relatorio(7, { conflitos: [conflito('a'), conflito('b')] }));
      adiar('tentar_de_novo');
      adiar('resolver_conflitos');
      const tentativa = chamar(() => p.copia().tentarNovamente('/home/ana/x', '/media/ana/x'));
      const resolucao = chamar(() => p.copia().resolver(['/media/ana/Backup/a'], 'pular'));
      await vi.waitFor(() => expect(pendentes('tentar_de_novo')).toBe(1));
      expect(p.copia().conflitos.map((c) => c.destino)).toEqual(['/media/ana/Backup/b']);
      expect(pendentes('resolver_conflitos')).toBe(0);
      await responder('tentar_de_novo', relatorio(7, { totalErros: 5 }));
      await tentativa.fim();
      await responder('resolver_conflitos', relatorio(7, { totalErros: 0, conflitos: [] }));
      await resolucao.fim();
    },
    confere: (p) => {
      expect(shell.nomes().filter((n) => /tentar|resolver/.test(n))).toEqual([
        'tentar_de_novo',
        'resolver_conflitos',
      ]);
      expect(p.copia().relatorio?.totalErros).toBe(0);
      expect(p.copia().conflitos).toEqual([]);
    },
  },
  {
    nome: 'a rejected resolution takes back the conflicts the program still has',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      respostas.conflitos_pendentes = () => [conflito('a'), conflito('b')];
      await emitir('copia-progresso', progresso(7, { conflitos: 2 }));
      adiar('resolver_conflitos');
      const resolucao = chamar(() => p.copia().resolver([], 'substituir'));
      expect(p.copia().conflitos).toEqual([]);
      await recusar('resolver_conflitos', 'falhou');
      expect((await resolucao.fim()).erro).toBe('falhou');
    },
    confere: (p) => {
      expect(p.copia().conflitos.map((c) => c.destino)).toEqual([
        '/media/ana/Backup/a',
        '/media/ana/Backup/b',
      ]);
    },
  },
  {
    nome: 'resolutions of a running copy re-read the list once, after the last reply',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      const lista = [conflito('a'), conflito('b'), conflito('c')];
      respostas.conflitos_pendentes = () => lista;
      await emitir('copia-progresso', progresso(7, { conflitos: 3 }));
      adiar('resolver_conflitos');
      const primeira = chamar(() => p.copia().resolver(['/media/ana/Backup/a'], 'substituir'));
      const segunda = chamar(() => p.copia().resolver(['/media/ana/Backup/b'], 'substituir'));
      // The program has taken "a" and its run gave it back: still pending, with "c".
      lista.splice(1, 1);
      await responder('resolver_conflitos', null);
      await primeira.fim();
      expect(p.copia().conflitos.map((c) => c.destino)).toEqual(['/media/ana/Backup/c']);
      lista.splice(0, 1);
      lista.push(conflito('a'));
      await responder('resolver_conflitos', null);
      await segunda.fim();
    },
    confere: (p) => {
      expect(enviados('conflitos_pendentes')).toHaveLength(2);
      expect(p.copia().conflitos.map((c) => c.destino)).toEqual([
        '/media/ana/Backup/c',
        '/media/ana/Backup/a',
      ]);
    },
  },
  {
    nome: 'a retry that answers after a new copy started is not applied to it',
    roteiro: async (p) => {
      await iniciarCom(p, 7);
      await emitir('copia-concluida', relatorio(7));
      adiar('tentar_de_novo');
      const tentativa = chamar(() => p.copia().tentarNovamente('/a', '/b'));
      act(() => p.copia().ajustar({ origens: [resumo('/home/ana/Fotos')] }));
      await iniciarCom(p, 8);
      await responder('tentar_de_novo', relatorio(7, { totalErros: 3 }));
      await tentativa.fim();
    },
    confere: (p) => {
      expect(p.copia().idAtivo).toBe(8);
      expect(p.copia().relatorio).toBeNull();
    },
  },
  {
    nome: 'counting stays on until every batch has replied, and both batches land',
    roteiro: async (p) => {
      adiar('contar_origens');
      act(() => void p.copia().adicionarOrigens(['/a']));
      act(() => void p.copia().adicionarOrigens(['/b', '/a']));
      await responder('contar_origens', [resumo('/b'), resumo('/a')], 1);
      expect(p.copia().rascunho.contando).toBe(true);
      await responder('contar_origens', [resumo('/a')]);
    },
    confere: (p) => {
      expect(p.copia().rascunho.contando).toBe(false);
      expect(p.copia().rascunho.origens.map((o) => o.caminho)).toEqual([
        '/home/ana/Fotos',
        '/b',
        '/a',
      ]);
    },
  },
  {
    nome: 'a rejected count ends counting and adds nothing',
    roteiro: async (p) => {
      adiar('contar_origens');
      act(() => void p.copia().adicionarOrigens(['/a']));
      await recusar('contar_origens', 'falhou');
    },
    confere: (p) => {
      expect(p.copia().rascunho.contando).toBe(false);
      expect(p.copia().rascunho.origens.map((o) => o.caminho)).toEqual(['/home/ana/Fotos']);
    },
  },
];

describe('orders of replies and events', () => {
  it.each(ordens)('$nome', async ({ roteiro, confere }) => {
    const pagina = await montar();
    await preparar(pagina);
    await roteiro(pagina);
    confere(pagina);
  });
});

describe('sources', () => {
  it('compares paths exactly and drops repeats within one batch and paths that do not exist', async () => {
    const pagina = await montar();
    respostas.contar_origens = (args) =>
      (args.caminhos as string[]).map((c) => resumo(c, { existe: c !== '/sumiu' }));
    await act(() => pagina.copia().adicionarOrigens(['/home/a/Foto']));
    await act(() =>
      pagina
        .copia()
        .adicionarOrigens(['/home/a/foto', '/home/a/Foto', '/sumiu', '/x', '/x', 'C:\\A']),
    );
    await act(() => pagina.copia().adicionarOrigens(['c:\\a']));
    expect(pagina.copia().rascunho.origens.map((o) => o.caminho)).toEqual([
      '/home/a/Foto',
      '/home/a/foto',
      '/x',
      'C:\\A',
      'c:\\a',
    ]);
    act(() => pagina.copia().removerOrigem('/home/a/foto'));
    expect(pagina.copia().rascunho.origens).toHaveLength(4);
    expect(pagina.copia().totalBytes).toBe(400);
  });

  it('counts folders with the sources that are folders themselves', async () => {
    const pagina = await montar();
    respostas.contar_origens = () => [
      resumo('/p', { ehPasta: true, pastas: 3, arquivos: 10, bytes: 5 }),
      resumo('/f', { arquivos: 1, bytes: 7 }),
    ];
    await act(() => pagina.copia().adicionarOrigens(['/p', '/f']));
    expect(pagina.copia()).toMatchObject({ totalPastas: 4, totalArquivos: 11, totalBytes: 12 });
  });
});

describe('starting', () => {
  it('sends the request with its name and totals and keeps the options for the next one', async () => {
    localStorage.setItem('velkora.config', '{"ignorarSistema":false,"padroes":"*.tmp"}');
    const pagina = await montar();
    await preparar(pagina, ['/home/ana/Fotos', '/home/ana/Videos']);
    act(() => pagina.copia().ajustar({ modo: 'mover', ignorarPadroes: ['*.bak'] }));
    await iniciarCom(pagina, 4);
    expect(enviados('iniciar_copia')[0].pedido).toMatchObject({
      nome: 'Fotos e mais 1',
      bytesTotal: 200,
      arquivosTotal: 2,
      origens: ['/home/ana/Fotos', '/home/ana/Videos'],
      destino: '/media/ana/Backup',
      modo: 'mover',
      ignorarPadroes: ['*.bak', '*.tmp'],
    });
    const copia = pagina.copia();
    expect(copia.ativa).toEqual({
      nome: 'Fotos e mais 1',
      totalBytes: 200,
      totalArquivos: 2,
      modo: 'mover',
      destino: '/media/ana/Backup',
    });
    expect(copia.origemDaCopia).toBe('/home/ana');
    expect(copia.destinoDaCopia).toBe('/media/ana/Backup');
    expect(copia.rascunho).toMatchObject({ origens: [], ignorarPadroes: [], modo: 'mover' });
    expect(pagina.estado().tela).toBe('copiando');
  });

  it('does nothing without a destination or a source', async () => {
    const pagina = await montar();
    await act(() => pagina.copia().iniciar());
    await act(() => pagina.copia().adicionarNaFila());
    expect(enviados('iniciar_copia')).toEqual([]);
    expect(enviados('adicionar_a_fila')).toEqual([]);
  });

  it('queues the request, tells the user in plain text and goes to the queue', async () => {
    const pagina = await montar();
    respostas.contar_origens = () => [resumo('/home/<b>x</b>', { nome: '<b>x</b>' })];
    await act(() => pagina.copia().adicionarOrigens(['/home/<b>x</b>']));
    act(() => pagina.copia().definirDestino('/media/ana/<img src=x onerror=alert(1)>'));
    await act(() => pagina.copia().adicionarNaFila());
    expect(enviados('adicionar_a_fila')[0]).toMatchObject({
      nome: '<b>x</b>',
      bytesTotal: 100,
      arquivosTotal: 1,
    });
    await vi.waitFor(() => expect(enviados('plugin:notification|notify')).toHaveLength(1));
    expect(enviados('plugin:notification|notify')[0]).toEqual({
      title: 'Adicionado à fila',
      body:
        '<b>x</b> → /media/ana/<img src=x onerror=alert(1)>. ' +
        'Começa assim que as unidades estiverem livres.',
    });
    expect(pagina.copia().rascunho.origens).toEqual([]);
    expect(pagina.estado().tela).toBe('fila');
  });
});

describe('progress and completion', () => {
  it('samples the speed once per elapsed second, zero while paused, at most 30', async () => {
    const pagina = await montar();
    await preparar(pagina);
    await iniciarCom(pagina, 5);
    for (const [ms, velocidade, pausado] of [
      [500, 9, false],
      [1900, 10, false],
      [1950, 11, false],
      [4100, 20, false],
      [5200, 30, true],
    ] as const) {
      await emitir('copia-progresso', progresso(5, { decorridoMs: ms, velocidade, pausado }));
    }
    expect(pagina.copia().historico).toEqual([10, 20, 0]);
    for (let s = 6; s < 40; s++) {
      await emitir('copia-progresso', progresso(5, { decorridoMs: s * 1000, velocidade: s }));
    }
    expect(pagina.copia().historico).toHaveLength(30);
    expect(pagina.copia().historico.at(-1)).toBe(39);
  });

  it('tells once about a drive that went away, and again when it goes away later', async () => {
    const pagina = await montar();
    await preparar(pagina);
    await iniciarCom(pagina, 5);
    for (const desconectada of ['/media/ana/X', '/media/ana/X', null, '/media/ana/X']) {
      await emitir('copia-progresso', progresso(5, { desconectada }));
    }
    await vi.waitFor(() => expect(enviados('plugin:notification|notify')).toHaveLength(2));
    expect(enviados('plugin:notification|notify')[0]).toEqual({
      title: 'Unidade desconectada',
      body: 'A cópia pausou. Reconecte /media/ana/X e ela continua sozinha, do arquivo em que parou.',
    });
  });

  it.each([
    [relatorio(5, { cancelada: true }), 'Cópia cancelada'],
    [relatorio(5, { totalErros: 1 }), 'Cópia concluída com 1 erro'],
    [relatorio(5, { totalErros: 1234 }), 'Cópia concluída com 1234 erros'],
    [relatorio(5, { arquivosCopiados: 1500, duracaoMs: 2500 }), 'Cópia concluída'],
  ])('notifies a completion in the background: %#', async (fim, titulo) => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    const pagina = await montar();
    await preparar(pagina);
    await iniciarCom(pagina, 5);
    await emitir('copia-concluida', fim);
    await vi.waitFor(() => expect(enviados('plugin:notification|notify')).toHaveLength(1));
    expect(enviados('plugin:notification|notify')[0]).toEqual({
      title: titulo,
      body:
        fim.arquivosCopiados === 1
          ? `1 arquivo copiado em ${Math.round(fim.duracaoMs / 1000)} s.`
          : `${fim.arquivosCopiados.toLocaleString('pt-BR')} arquivos copiados em ${Math.round(fim.duracaoMs / 1000)} s.`,
    });
  });

  it('stays on another screen at completion, and leaves the mini window for the report', async () => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    const pagina = await montar();
    await preparar(pagina);
    await iniciarCom(pagina, 5);
    act(() => pagina.estado().irPara('fila'));
    await emitir('copia-concluida', relatorio(5));
    expect(pagina.estado().tela).toBe('fila');

    act(() => pagina.copia().ajustar({ origens: [resumo('/home/ana/Fotos')] }));
    await iniciarCom(pagina, 6);
    act(() => pagina.estado().irPara('fila'));
    await act(() => pagina.copia().alternarMini(true));
    await emitir('copia-concluida', relatorio(6));
    await act(() => pagina.copia().alternarMini(false));
    expect(pagina.copia().mini).toBe(false);
    expect(pagina.estado().tela).toBe('concluido');
    expect(enviados('plugin:notification|notify')).toEqual([]);
  });

  it('sends pause, resume and cancel for the page copy only', async () => {
    const pagina = await montar();
    act(() => pagina.copia().pausar());
    await preparar(pagina);
    await iniciarCom(pagina, 5);
    act(() => {
      pagina.copia().pausar();
      pagina.copia().retomar();
      pagina.copia().cancelar();
    });
    await vi.waitFor(() => expect(enviados('cancelar_copia')).toEqual([{ id: 5 }]));
    expect(enviados('pausar_copia')).toEqual([{ id: 5 }]);
    expect(enviados('retomar_copia')).toEqual([{ id: 5 }]);
  });
});

describe('mini window', () => {
  it('runs its transitions one after another', async () => {
    const pagina = await montar();
    adiar('plugin:window|is_maximized');
    let ligar!: Promise<void>;
    let desligar!: Promise<void>;
    act(() => {
      ligar = pagina.copia().alternarMini(true);
      desligar = pagina.copia().alternarMini(false);
    });
    await vi.waitFor(() => expect(pendentes('plugin:window|is_maximized')).toBe(1));
    expect(shell.nomes()).not.toContain('plugin:window|set_always_on_top');
    await responder('plugin:window|is_maximized', false);
    await act(() => Promise.all([ligar, desligar]));
    const janela = shell.chamadas.filter((c) => c.cmd === 'plugin:window|set_always_on_top');
    expect(janela.map((c) => c.args.value)).toEqual([true, false]);
    expect(pagina.copia().mini).toBe(false);
  });
});

describe('outside the providers', () => {
  it('names the provider that is missing', async () => {
    const { render } = await import('@testing-library/react');
    const { useCopia, useEstado } = await import('../estado');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const Sem = ({ hook }: { hook: () => unknown }) => {
      hook();
      return null;
    };
    expect(() => render(<Sem hook={useEstado} />)).toThrow('useEstado fora do ProvedorEstado');
    expect(() => render(<Sem hook={useCopia} />)).toThrow('useCopia fora do ProvedorCopia');
  });
});

describe('resuming an interrupted copy', () => {
  it('follows it under its own name, or "Cópia retomada" with no totals', async () => {
    const pagina = await montar();
    respostas.retomar_tarefa = () => 12;
    const pedido = {
      origens: ['/home/ana/Fotos/a', '/home/ana/Fotos/b'],
      destino: '/media/ana/Backup',
      modo: 'mover',
    } as never;
    await act(() =>
      pagina.copia().retomarInterrompida({ id: 'c1', pedido, inicio: 0, inicioMs: 0 }),
    );
    expect(enviados('retomar_tarefa')).toEqual([{ id: 'c1' }]);
    expect(pagina.copia()).toMatchObject({
      idAtivo: 12,
      ativa: { nome: 'Cópia retomada', totalBytes: 0, totalArquivos: 0, modo: 'mover' },
      origemDaCopia: '/home/ana/Fotos',
      destinoDaCopia: '/media/ana/Backup',
    });
    expect(pagina.estado().tela).toBe('copiando');
  });
});

describe('page state', () => {
  it('follows the system theme only while "sistema" is chosen', async () => {
    const ouvintes = new Set<() => void>();
    let escuro = true;
    vi.stubGlobal('matchMedia', () => ({
      get matches() {
        return escuro;
      },
      addEventListener: (_: string, f: () => void) => ouvintes.add(f),
      removeEventListener: (_: string, f: () => void) => ouvintes.delete(f),
    }));
    const pagina = await montar();
    act(() => pagina.estado().definirTema('sistema'));
    expect(localStorage.getItem('velkora.tema')).toBe('sistema');
    escuro = false;
    act(() => ouvintes.forEach((f) => f()));
    expect(document.documentElement.dataset.tema).toBe('claro');
    act(() => pagina.estado().definirTema('escuro'));
    expect(ouvintes.size).toBe(0);
    expect(pagina.estado().tema).toBe('escuro');
    expect(document.documentElement.dataset.tema).toBeUndefined();
    vi.unstubAllGlobals();
  });
});
