// The two page-wide providers mounted over the fake shell, with replies that the test hands out
// one at a time and in any order, and the latest values of both hooks.

import { act, render } from '@testing-library/react';
import { vi } from 'vitest';
import type { EventoProgresso, ResumoOrigem } from '../../ponte/tipos';
import type { ValorCopia, ValorEstado } from '../../estado';
import { instalarShellFalso, type Respostas } from './shellFalso';

export const respostas: Respostas = {};
export const shell = instalarShellFalso(respostas);

type Estado = typeof import('../../estado');
let estado: Estado;

// The bridge picks its transport when it loads, so the page's modules load after the shell.
export async function carregarEstado(): Promise<Estado> {
  localStorage.setItem('velkora.idioma', 'pt');
  vi.resetModules();
  estado = await import('../../estado');
  return estado;
}

interface Adiado {
  args: Record<string, unknown>;
  resolver: (valor: unknown) => void;
  rejeitar: (erro: unknown) => void;
}

const esperando = new Map<string, Adiado[]>();

// Replies to `cmd` wait until `responder` or `recusar` hands them out, oldest first.
export function adiar(cmd: string): void {
  respostas[cmd] = (args) =>
    new Promise((resolver, rejeitar) => {
      const fila = esperando.get(cmd) ?? [];
      fila.push({ args, resolver, rejeitar });
      esperando.set(cmd, fila);
    });
}

export const pendentes = (cmd: string) => esperando.get(cmd)?.length ?? 0;

export const esvaziar = () =>
  act(async () => {
    await new Promise((pronto) => setTimeout(pronto, 0));
  });

async function tirar(cmd: string, qual: number): Promise<Adiado> {
  await vi.waitFor(() => {
    if (pendentes(cmd) <= qual) throw new Error(`nenhum ${cmd} esperando`);
  });
  return esperando.get(cmd)!.splice(qual, 1)[0];
}

// `qual` picks a later waiting call, to answer out of order.
export async function responder(cmd: string, valor: unknown, qual = 0): Promise<void> {
  (await tirar(cmd, qual)).resolver(valor);
  await esvaziar();
}

export async function recusar(cmd: string, erro: string, qual = 0): Promise<void> {
  (await tirar(cmd, qual)).rejeitar(erro);
  await esvaziar();
}

export async function emitir(evento: string, dados: unknown): Promise<void> {
  await act(async () => shell.emitir(evento, dados));
  await esvaziar();
}

export function limparShell(): void {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
  esperando.clear();
  localStorage.clear();
}

export interface Pagina {
  copia: () => ValorCopia;
  estado: () => ValorEstado;
}

export async function montar(comPendente = false): Promise<Pagina> {
  const { ProvedorEstado, ProvedorCopia, useCopia, useEstado, useProjetoPendente } = estado;
  let copia: ValorCopia | null = null;
  let pagina: ValorEstado | null = null;
  function Espiao() {
    copia = useCopia();
    pagina = useEstado();
    return null;
  }
  function Pendente() {
    useProjetoPendente();
    return null;
  }
  render(
    <ProvedorEstado>
      <ProvedorCopia>
        <Espiao />
        {comPendente && <Pendente />}
      </ProvedorCopia>
    </ProvedorEstado>,
  );
  // Both copy events are listened to before anything else happens.
  await vi.waitFor(() => {
    const ouvidos = shell.chamadas
      .filter((c) => c.cmd === 'plugin:event|listen')
      .map((c) => c.args.event);
    if (!ouvidos.includes('copia-progresso') || !ouvidos.includes('copia-concluida')) {
      throw new Error('eventos não ouvidos');
    }
  });
  await esvaziar();
  return { copia: () => copia!, estado: () => pagina! };
}

export function resumo(caminho: string, extra: Partial<ResumoOrigem> = {}): ResumoOrigem {
  const nome = caminho.split('/').filter(Boolean).pop() ?? caminho;
  return {
    caminho,
    nome,
    ehPasta: false,
    existe: true,
    arquivos: 1,
    pastas: 0,
    bytes: 100,
    ...extra,
  };
}

export function progresso(id: number, extra: Partial<EventoProgresso> = {}): EventoProgresso {
  return {
    id,
    arquivosEncontrados: 0,
    bytesEncontrados: 0,
    enumeracaoConcluida: false,
    arquivosCopiados: 0,
    bytesCopiados: 0,
    arquivosPulados: 0,
    bytesSemCopia: 0,
    conflitos: 0,
    erros: 0,
    velocidade: 0,
    decorridoMs: 0,
    pausado: false,
    arquivoAtual: null,
    desconectada: null,
    ...extra,
  };
}

export { relatorio } from './relatorioFalso';

// Sources counted at once and a destination chosen: a request ready to start.
export async function preparar(pagina: Pagina, caminhos = ['/home/ana/Fotos']): Promise<void> {
  respostas.contar_origens = (args) => (args.caminhos as string[]).map((c) => resumo(c));
  await act(() => pagina.copia().adicionarOrigens(caminhos));
  act(() => pagina.copia().definirDestino('/media/ana/Backup'));
}

// Calls an operation that waits on a reply; its outcome is read once the reply came.
export function chamar<T>(operacao: () => Promise<T>) {
  let resultado: { valor?: T; erro?: unknown } | null = null;
  let promessa!: Promise<void>;
  act(() => {
    promessa = operacao().then(
      (valor) => void (resultado = { valor }),
      (erro) => void (resultado = { erro }),
    );
  });
  return {
    fim: async () => {
      await act(() => promessa);
      return resultado!;
    },
  };
}
