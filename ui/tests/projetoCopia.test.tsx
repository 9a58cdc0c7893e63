import { act } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Projeto, UnidadeDto } from '../ponte/tipos';
import {
  adiar,
  carregarEstado,
  chamar,
  emitir,
  limparShell,
  montar,
  preparar,
  relatorio,
  responder,
  respostas,
  resumo,
  shell,
} from './apoio/copiaFalsa';

beforeAll(carregarEstado);
beforeEach(limparShell);

const enviados = (cmd: string) => shell.chamadas.filter((c) => c.cmd === cmd).map((c) => c.args);

const projeto = (extra: Partial<Projeto> = {}): Projeto => ({
  id: 'p1',
  nome: 'Fotos',
  origens: ['/home/ana/Fotos', '/home/ana/Sumiu', '/home/ana/Videos'],
  destino: '/media/ana/Backup/2026',
  modo: 'sincronizar',
  seJaExistir: 'pular',
  verificar: true,
  manterDatas: false,
  ignorarOcultos: true,
  ignorarPadroes: ['*.tmp'],
  ultimaExecucao: null,
  criadoMs: 1,
  ...extra,
});

const unidade = (raiz: string) => ({ raiz }) as UnidadeDto;

function backend(unidades: string[]) {
  respostas.listar_unidades = () => unidades.map(unidade);
  respostas.contar_origens = (args) =>
    (args.caminhos as string[]).map((c) => resumo(c, { existe: !c.includes('Sumiu') }));
  respostas.iniciar_copia = () => 9;
}

describe('running a project', () => {
  it('starts the sources that exist, and records the run when it ends', async () => {
    backend(['/', '/media/ana/Backup']);
    const pagina = await montar();
    const resultado = await act(() => pagina.copia().executarProjeto(projeto()));
    expect(resultado).toBeNull();
    expect(enviados('iniciar_copia')[0].pedido).toMatchObject({
      origens: ['/home/ana/Fotos', '/home/ana/Videos'],
      destino: '/media/ana/Backup/2026',
      modo: 'sincronizar',
      seJaExistir: 'pular',
      verificar: true,
      manterDatas: false,
      ignorarOcultos: true,
    });
    expect(pagina.copia().rascunho).toMatchObject({ origens: [], modo: 'sincronizar' });
    await emitir(
      'copia-concluida',
      relatorio(9, { bytesCopiados: 5, arquivosCopiados: 2, duracaoMs: 7, totalErros: 1 }),
    );
    await emitir('copia-concluida', relatorio(9));
    expect(enviados('registrar_execucao')).toEqual([
      {
        id: 'p1',
        execucao: { quandoMs: 0, bytes: 5, arquivos: 2, duracaoMs: 7, erros: 1, cancelada: false },
      },
    ]);
  });

  it.each([
    ['/media/ana/Outro/b', ['/', '/media/ana/Backup'], '/media/ana/Outro'],
    ['/media/ana/Backup2', ['/', '/media/ana/Backup'], '/media/ana/Backup2'],
    ['/run/media/ana/Y/b', ['/'], '/run/media/ana/Y'],
    ['E:\\Fotos', ['C:\\'], 'E:'],
  ])(
    'refuses %s when its drive is not listed, counting nothing',
    async (destino, unidades, ponto) => {
      backend(unidades);
      const pagina = await montar();
      const resultado = await act(() => pagina.copia().executarProjeto(projeto({ destino })));
      expect(resultado).toBe(
        `A unidade ${ponto} do destino não está conectada. Conecte-a e execute de novo.`,
      );
      expect(enviados('contar_origens')).toEqual([]);
      expect(enviados('iniciar_copia')).toEqual([]);
    },
  );

  it.each([
    [
      ['/home/ana/Sumiu', '/x/Sumiu'],
      'Nenhuma origem do projeto foi encontrada: /home/ana/Sumiu, /x/Sumiu',
    ],
    [[], 'Nenhuma origem do projeto foi encontrada: '],
  ])('reports sources that all miss: %j', async (origens, texto) => {
    backend(['/']);
    const pagina = await montar();
    const resultado = await act(() =>
      pagina.copia().executarProjeto(projeto({ origens, destino: '/home/ana/Backup' })),
    );
    expect(resultado).toBe(texto);
    expect(enviados('listar_unidades')).toEqual([]);
    expect(enviados('iniciar_copia')).toEqual([]);
  });

  it('does not record a run whose start was rejected on the copy it fell back to', async () => {
    backend(['/', '/media/ana/Backup']);
    const pagina = await montar();
    await preparar(pagina);
    await act(() => pagina.copia().iniciar());
    respostas.iniciar_copia = () => {
      throw 'falhou';
    };
    await expect(act(() => pagina.copia().executarProjeto(projeto()))).rejects.toBe('falhou');
    await emitir('copia-concluida', relatorio(9));
    expect(pagina.copia().relatorio?.id).toBe(9);
    expect(enviados('registrar_execucao')).toEqual([]);
  });
});

describe('the pending project', () => {
  it('listens to the hand-over before taking the pending one', async () => {
    backend(['/', '/media/ana/Backup']);
    respostas.tomar_projeto_pendente = () => 'p1';
    respostas.listar_projetos = () => [projeto({ id: 'p0' }), projeto()];
    await montar(true);
    await vi.waitFor(() => expect(enviados('iniciar_copia')).toHaveLength(1));
    const nomes = shell.chamadas.map((c) =>
      c.cmd === 'plugin:event|listen' ? `ouvir ${c.args.event}` : c.cmd,
    );
    expect(nomes.indexOf('ouvir executar-projeto')).toBeLessThan(
      nomes.indexOf('tomar_projeto_pendente'),
    );
  });

  it('drops a project asked for while a page copy exists or is starting', async () => {
    backend(['/', '/media/ana/Backup']);
    respostas.listar_projetos = () => [projeto()];
    const pagina = await montar(true);
    await preparar(pagina);
    adiar('iniciar_copia');
    const partida = chamar(() => pagina.copia().iniciar());
    await emitir('executar-projeto', 'p1');
    await responder('iniciar_copia', 4);
    await partida.fim();
    await emitir('copia-concluida', relatorio(4));
    await emitir('executar-projeto', 'p1');
    expect(enviados('listar_projetos')).toEqual([]);

    act(() => pagina.copia().encerrar());
    await vi.waitFor(() => expect(enviados('tomar_projeto_pendente')).toHaveLength(3));
    await emitir('executar-projeto', 'nenhum');
    await emitir('executar-projeto', 'p1');
    await vi.waitFor(() => expect(enviados('iniciar_copia')).toHaveLength(2));
    expect(enviados('listar_projetos')).toHaveLength(2);
  });
});
