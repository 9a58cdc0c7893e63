// A stand-in for the desktop shell's script message handler: records every call and answers
// through the given handlers (a handler that throws, or whose promise rejects, answers with
// {"erro"}; no handler, null). A handler may return a promise to answer later.

import { vi } from 'vitest';

export interface Chamada {
  cmd: string;
  args: Record<string, unknown>;
}

export type Respostas = Record<string, (args: Record<string, unknown>) => unknown>;

export function instalarShellFalso(respostas: Respostas = {}) {
  const chamadas: Chamada[] = [];
  const postMessage = vi.fn(async (texto: string) => {
    const chamada = JSON.parse(texto) as Chamada;
    chamadas.push(chamada);
    const responder = respostas[chamada.cmd];
    try {
      const valor = responder ? await responder(chamada.args) : null;
      return JSON.stringify({ ok: valor ?? null });
    } catch (erro) {
      return JSON.stringify({ erro: String(erro) });
    }
  });
  Object.assign(window, { webkit: { messageHandlers: { velkora: { postMessage } } } });
  const emitir = (nome: string, dados: unknown) =>
    (window as unknown as { __velkora_evento: (n: string, d: string) => void }).__velkora_evento(
      nome,
      JSON.stringify(dados),
    );
  const nomes = () => chamadas.map((c) => c.cmd);
  return { chamadas, nomes, emitir, postMessage };
}

export function removerShellFalso(): void {
  delete (window as { webkit?: unknown }).webkit;
  delete (window as { __velkora_evento?: unknown }).__velkora_evento;
}
