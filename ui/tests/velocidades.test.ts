import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { UnidadeDto, VelocidadeDto } from '../ponte/tipos';
import { instalarShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);

type Velocidades = typeof import('../estado/velocidades');
type Automaticos = typeof import('../estado/testesAutomaticos');
let loja: Velocidades;
let automaticos: Automaticos;

const GiB = 1024 ** 3;
const medida = (gravacao: number): VelocidadeDto => ({
  leitura: 2 * gravacao,
  gravacao,
  quandoMs: 7,
});

const unidade = (serie: string, mudanca: Partial<UnidadeDto> = {}): UnidadeDto => ({
  raiz: `/media/u/${serie}`,
  rotulo: '',
  sistemaArquivos: 'ext4',
  tipo: 'SSD',
  total: 100 * GiB,
  livre: 50 * GiB,
  removivel: false,
  rede: false,
  sistema: false,
  serie,
  ...mudanca,
});

// Each test is a new page load: the store and the once-only flags start afresh.
beforeEach(async () => {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
  vi.resetModules();
  loja = await import('../estado/velocidades');
  automaticos = await import('../estado/testesAutomaticos');
});

const testados = () =>
  shell.chamadas.filter((c) => c.cmd === 'testar_unidade').map((c) => c.args.serie);

describe('automatic speed tests', () => {
  it('test, one after another, only the drives worth measuring and not measured yet', async () => {
    respostas.velocidades_salvas = () => ({ MEDIDA: medida(1) });
    let emCurso = 0;
    let maximo = 0;
    respostas.testar_unidade = async () => {
      emCurso += 1;
      maximo = Math.max(maximo, emCurso);
      await new Promise((pronto) => setTimeout(pronto, 1));
      emCurso -= 1;
      return medida(5);
    };
    await automaticos.testesAutomaticos(
      [
        unidade('A'),
        unidade('REDE', { rede: true }),
        unidade('TIPOREDE', { tipo: 'Rede' }),
        unidade('POUCO', { livre: 1.9 * GiB }),
        unidade('JUSTO', { livre: 2 * GiB }),
        unidade('MEDIDA'),
        unidade('B'),
      ],
      () => true,
    );
    expect(testados()).toEqual(['A', 'JUSTO', 'B']);
    expect(maximo).toBe(1);
    expect(shell.nomes()[0]).toBe('velocidades_salvas');
    expect(loja.estadoVelocidades().velocidades.B).toEqual(medida(5));
  });

  it('stop for good once the page copy exists, the test under way finishing', async () => {
    let podeSeguir = true;
    respostas.testar_unidade = () => {
      podeSeguir = false;
      return medida(3);
    };
    await automaticos.testesAutomaticos([unidade('A'), unidade('B')], () => podeSeguir);
    expect(testados()).toEqual(['A']);
    expect(loja.estadoVelocidades().velocidades.A).toEqual(medida(3));
    expect(loja.estadoVelocidades().testando.size).toBe(0);
  });

  it('run once per page load', async () => {
    await automaticos.testesAutomaticos([unidade('A')], () => true);
    await automaticos.testesAutomaticos([unidade('B')], () => true);
    expect(testados()).toEqual(['A']);
  });

  it('go on after a refused test, keeping its text', async () => {
    respostas.testar_unidade = ({ serie }) => {
      if (serie === 'A')
        throw 'a unidade está sendo usada por uma cópia; teste quando ela terminar';
      return medida(2);
    };
    await automaticos.testesAutomaticos([unidade('A'), unidade('B')], () => true);
    expect(testados()).toEqual(['A', 'B']);
    expect(loja.estadoVelocidades().erros).toEqual({
      A: 'a unidade está sendo usada por uma cópia; teste quando ela terminar',
      B: '',
    });
  });
});

describe('speed store', () => {
  it('loads the stored speeds once, and not again after a refusal', async () => {
    respostas.velocidades_salvas = () => {
      throw 'falhou';
    };
    await loja.carregarVelocidades();
    await loja.carregarVelocidades();
    expect(shell.nomes()).toEqual(['velocidades_salvas']);
    expect(loja.estadoVelocidades().velocidades).toEqual({});
  });

  it('marks a drive under test, ignores a second test of it and tells every subscriber', async () => {
    let terminar!: (v: VelocidadeDto) => void;
    respostas.testar_unidade = () => new Promise<VelocidadeDto>((pronto) => (terminar = pronto));
    const avisos = vi.fn();
    const cancelar = loja.assinarVelocidades(avisos);
    const primeiro = loja.testarVelocidade(unidade('A'));
    await vi.waitFor(() => expect(testados()).toEqual(['A']));
    expect([...loja.estadoVelocidades().testando]).toEqual(['A']);
    await loja.testarVelocidade(unidade('A'));
    expect(testados()).toEqual(['A']);
    expect(shell.chamadas.at(-1)!.args).toEqual({ raiz: '/media/u/A', serie: 'A' });
    terminar(medida(9));
    await primeiro;
    expect(loja.estadoVelocidades().testando.size).toBe(0);
    expect(loja.estadoVelocidades().velocidades.A).toEqual(medida(9));
    expect(avisos.mock.calls.length).toBeGreaterThanOrEqual(3);
    cancelar();
  });

  it('clears the last error when a new test starts', async () => {
    respostas.testar_unidade = () => {
      throw 'gravar: sem espaço no destino';
    };
    await loja.testarVelocidade(unidade('A'));
    expect(loja.estadoVelocidades().erros.A).toBe('gravar: sem espaço no destino');
    let visto: string | undefined;
    respostas.testar_unidade = () => {
      visto = loja.estadoVelocidades().erros.A;
      return medida(1);
    };
    await loja.testarVelocidade(unidade('A'));
    expect(visto).toBe('');
    expect(loja.estadoVelocidades().erros.A).toBe('');
  });
});
