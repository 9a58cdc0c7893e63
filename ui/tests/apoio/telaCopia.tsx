// The copy's screens over a copy state the test writes itself, and the fake shell for the
// commands they send of their own.

import { act, render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { vi } from 'vitest';
import type { ValorCopia } from '../../estado';
import { rascunhoVazio } from '../../estado/rascunho';
import type { Relatorio } from '../../ponte/tipos';
import { relatorio as relatorioFalso } from './relatorioFalso';
import { instalarShellFalso, type Respostas } from './shellFalso';

export const respostas: Respostas = {};
export const shell = instalarShellFalso(respostas);

export const enviados = (cmd: string) =>
  shell.chamadas.filter((c) => c.cmd === cmd).map((c) => c.args);

export function limpar(): void {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
}

type Contextos = typeof import('../../estado/contextos');
let contextos: Contextos;

// The bridge picks its transport when it loads, so the page's modules load after the shell.
export async function carregar<T>(modulo: () => Promise<T>): Promise<T> {
  localStorage.setItem('velkora.idioma', 'pt');
  vi.resetModules();
  contextos = await import('../../estado/contextos');
  return modulo();
}

export function copiaFalsa(parcial: Partial<ValorCopia> = {}): ValorCopia {
  return {
    rascunho: rascunhoVazio,
    escolhendoDestino: false,
    idAtivo: 7,
    iniciando: false,
    progresso: null,
    historico: [],
    conflitos: [],
    relatorio: null,
    aoConcluir: 'nada',
    origemDaCopia: '/home/ana/Fotos',
    destinoDaCopia: '/media/ana/Backup',
    ativa: {
      nome: 'Fotos',
      totalBytes: 0,
      totalArquivos: 0,
      modo: 'copiar',
      destino: '/media/ana/Backup',
    },
    mini: false,
    projetoEmEdicao: null,
    adicionarOrigens: vi.fn(async () => {}),
    removerOrigem: vi.fn(),
    definirDestino: vi.fn(),
    ajustar: vi.fn(),
    totalBytes: 0,
    totalArquivos: 0,
    totalPastas: 0,
    setEscolhendoDestino: vi.fn(),
    setAoConcluir: vi.fn(),
    emAndamento: false,
    iniciar: vi.fn(async () => {}),
    adicionarNaFila: vi.fn(async () => {}),
    pausar: vi.fn(),
    retomar: vi.fn(),
    cancelar: vi.fn(),
    resolver: vi.fn(async () => {}),
    tentarNovamente: vi.fn(async () => {}),
    encerrar: vi.fn(),
    alternarMini: vi.fn(async () => {}),
    executarProjeto: vi.fn(async () => null),
    editarProjeto: vi.fn(),
    projetoDoRascunho: vi.fn(),
    retomarInterrompida: vi.fn(async () => {}),
    ...parcial,
  } as ValorCopia;
}

export function comCopia(copia: ValorCopia, filhos: ReactNode) {
  return (
    <contextos.ContextoCopia.Provider value={copia}>{filhos}</contextos.ContextoCopia.Provider>
  );
}

export function montar(copia: ValorCopia, filhos: ReactNode) {
  const resultado = render(comCopia(copia, filhos));
  return {
    ...resultado,
    trocar: (nova: ValorCopia, novosFilhos: ReactNode = filhos) =>
      resultado.rerender(comCopia(nova, novosFilhos)),
  };
}

export const passar = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });

// Lets the replies of the fake shell and what follows them land, with or without fake timers.
export const esvaziar = () =>
  act(async () => {
    if (vi.isFakeTimers()) {
      for (let i = 0; i < 5; i++) await vi.advanceTimersByTimeAsync(0);
    } else {
      await new Promise((pronto) => setTimeout(pronto, 0));
    }
  });

export const relatorio = (id: number, extra: Partial<Relatorio> = {}): Relatorio =>
  relatorioFalso(id, { duracaoMs: 2000, arquivosCopiados: 3, bytesCopiados: 3000, ...extra });
