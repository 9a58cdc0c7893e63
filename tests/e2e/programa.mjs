// The real program, started on its loopback transport in a home of its own, and Debian's
// chromium found on PATH.
import { spawn } from 'node:child_process';
import {
  accessSync,
  appendFileSync,
  constants,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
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

// The test program's dialogs answer from this queue, one JSON value a line, in order; a
// dialog finding it empty answers null, as a cancelled one does. Every dialog asked is
// recorded beside it.
export function filaDeDialogos(raiz) {
  const arquivo = join(raiz, 'dialogos.txt');
  writeFileSync(arquivo, '');
  return {
    ambiente: { VELKORA_DIALOGOS: arquivo },
    responder: (...respostas) =>
      appendFileSync(arquivo, respostas.map((r) => JSON.stringify(r) + '\n').join('')),
    // [{dialogo: 'open' | 'save', argumentos}] in the order asked.
    pedidos: () => linhasJson(arquivo + '.pedidos'),
  };
}

// The test program's power launcher appends each action here instead of carrying it out.
export function registroEnergia(raiz) {
  const arquivo = join(raiz, 'energia.txt');
  return {
    ambiente: { VELKORA_ENERGIA_REGISTRO: arquivo },
    // ['suspender' | 'desligar', ...]
    chamadas: () =>
      existsSync(arquivo) ? readFileSync(arquivo, 'utf8').split('\n').filter(Boolean) : [],
  };
}

function linhasJson(arquivo) {
  if (!existsSync(arquivo)) return [];
  return readFileSync(arquivo, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((linha) => JSON.parse(linha));
}

// One command over the loopback transport, from outside the page: {ok} or {erro}.
export async function invocar(app, comando, argumentos = {}) {
  const resposta = await fetch(
    `http://127.0.0.1:${app.porta}/invocar/${encodeURIComponent(comando)}`,
    {
      method: 'POST',
      headers: { 'X-Velkora-Token': app.token, 'Content-Type': 'application/json' },
      body: JSON.stringify(argumentos),
    },
  );
  if (resposta.status !== 200) throw new Error(`HTTP ${resposta.status}`);
  return resposta.json();
}

// Starts the program and resolves once it prints its address. `argumentos` go on its command
// line; `ambiente` is added to its environment (the hooks above give theirs).
export async function iniciarPrograma(
  programa,
  raiz,
  { argumentos = [], ambiente: extra = {} } = {},
) {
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
  const processo = spawn(programa, argumentos, {
    cwd: raiz,
    env: { PATH: process.env.PATH, ...ambiente, ...extra, VELKORA_PONTE: '127.0.0.1:0' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const linhas = createInterface({ input: processo.stdout });
  const linha = await new Promise((resolver, rejeitar) => {
    linhas.once('line', resolver);
    processo.once('exit', (codigo) => rejeitar(new Error(`the program ended with ${codigo}`)));
  });
  const achado = /^VELKORA_PONTE (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]{32}))$/.exec(
    linha,
  );
  if (!achado) throw new Error(`unexpected line: ${linha}`);
  const app = {
    endereco: achado[1],
    porta: Number(achado[2]),
    token: achado[3],
    processo,
    parar: () =>
      new Promise((resolver) => {
        if (processo.exitCode !== null) return resolver();
        processo.once('exit', resolver);
        processo.kill('SIGTERM');
      }),
  };
  try {
    await velocidadesConhecidas(app, ambiente.APPDATA);
  } catch (erro) {
    await app.parar();
    throw erro;
  }
  return app;
}

// Every drive the program lists gets a stored speed before any page loads, so the page's
// automatic speed tests find nothing to measure: a test never writes to a real disk. Speeds a
// test stored itself are kept.
async function velocidadesConhecidas(app, appdata) {
  const { ok: unidades } = await invocar(app, 'listar_unidades');
  const pasta = join(appdata, 'VelkoraCopy');
  const arquivo = join(pasta, 'unidades.json');
  mkdirSync(pasta, { recursive: true });
  const salvas = existsSync(arquivo) ? JSON.parse(readFileSync(arquivo, 'utf8')) : {};
  for (const { serie } of unidades) {
    salvas[serie] ??= { leitura: 500 << 20, gravacao: 400 << 20, quandoMs: 1 };
  }
  writeFileSync(arquivo, JSON.stringify(salvas, null, 2));
}
