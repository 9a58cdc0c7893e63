// The real program, started on its loopback transport in a home of its own, and Debian's
// chromium found on PATH.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { createInterface } from 'node:readline';

export function caminhoNoPath(nome) {
  for (const pasta of (process.env.PATH ?? '').split(delimiter)) {
    const caminho = join(pasta, nome);
    try {
      accessSync(caminho, constants.X_OK);
      return caminho;
    } catch {}
  }
  throw new Error(`${nome} not found on PATH`);
}

export function pastaTemporaria() {
  const raiz = mkdtempSync(join(tmpdir(), 'velkora-e2e-'));
  return { raiz, remover: () => rmSync(raiz, { recursive: true, force: true }) };
}

// Starts the program and resolves once it prints its address.
export async function iniciarPrograma(programa, raiz) {
  const ambiente = {};
  for (const [chave, pasta] of [
    ['HOME', 'home'],
    ['XDG_CONFIG_HOME', 'config'],
    ['XDG_CACHE_HOME', 'cache'],
    ['XDG_DATA_HOME', 'data'],
    ['XDG_RUNTIME_DIR', 'run'],
    ['APPDATA', 'appdata'],
  ]) {
    ambiente[chave] = join(raiz, pasta);
    mkdirSync(ambiente[chave], { recursive: true, mode: 0o700 });
  }
  const processo = spawn(programa, [], {
    cwd: raiz,
    env: { PATH: process.env.PATH, ...ambiente, VELKORA_PONTE: '127.0.0.1:0' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const linhas = createInterface({ input: processo.stdout });
  const linha = await new Promise((resolver, rejeitar) => {
    linhas.once('line', resolver);
    processo.once('exit', (codigo) => rejeitar(new Error(`the program ended with ${codigo}`)));
  });
  const achado = /^VELKORA_PONTE (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]{32}))$/.exec(linha);
  if (!achado) throw new Error(`unexpected line: ${linha}`);
  return {
    endereco: achado[1],
    token: achado[3],
    parar: () =>
      new Promise((resolver) => {
        if (processo.exitCode !== null) return resolver();
        processo.once('exit', resolver);
        processo.kill('SIGTERM');
      }),
  };
}
