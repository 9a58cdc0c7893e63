/*
 * The page's one door to the program: `invoke` calls a command by name, `listen` subscribes to
 * a named event. The transport is chosen once, when the page loads.
 *
 * Inside the window (WebKitGTK) the shell registers the script message handler "velkora" with
 * reply. A call posts one string, the JSON text {"cmd": "<name>", "args": {<arguments>}}:
 *   window.webkit.messageHandlers.velkora.postMessage(text)
 * and the shell answers exactly once, resolving that promise with the JSON text {"ok": <value>}
 * or {"erro": "<text>"}. To receive an event the page calls "plugin:event|listen" with
 * {"event": "<name>", "id": <number>} and "plugin:event|unlisten" with the same keys when it is
 * done; while a name has an id registered, the shell runs, once per event,
 *   window.__velkora_evento("<name>", "<the payload's JSON text>")
 * (both arguments are JS strings; the payload is parsed by the page).
 *
 * Loaded from the loopback address, whose URL carries ?token=…, a call is
 * POST /invocar/<encodeURIComponent(name)> with the header X-Velkora-Token and the arguments'
 * JSON text as the body, answered with the same {"ok"}/{"erro"} object; events arrive on one
 * EventSource at /eventos?token=…. Window operations are inert there and resolve null here,
 * without a request.
 *
 * With neither (a plain browser), `noAplicativo` is false, calls reject and subscriptions never
 * fire. Every rejection is a text, as the backend's own error replies are.
 */

export type Argumentos = Record<string, unknown>;
export type Ouvinte = (dados: unknown) => void;

export const NOME_MANIPULADOR = 'velkora';
const PREFIXO_JANELA = 'plugin:window|';
const RESPOSTA_INVALIDA = 'resposta inválida da ponte';
const FORA_DO_APLICATIVO = 'fora do aplicativo';

interface ManipuladorWebkit {
  postMessage(mensagem: string): Promise<unknown> | undefined;
}

// What the bridge needs of the page's global object; tests hand in their own.
export interface Hospedeiro {
  webkit?: { messageHandlers?: Record<string, ManipuladorWebkit | undefined> };
  location: { search: string };
  fetch: typeof fetch;
  EventSource?: typeof EventSource;
  __velkora_evento?: (nome: string, dados: string) => void;
}

export type Transporte = 'janela' | 'loopback' | 'nenhum';

export interface Ponte {
  transporte: Transporte;
  invoke<T = unknown>(comando: string, args?: Argumentos): Promise<T>;
  listen<T = unknown>(evento: string, ouvinte: (dados: T) => void): Promise<() => void>;
}

function textoDoErro(erro: unknown): string {
  if (typeof erro === 'string') return erro;
  if (erro instanceof Error) return erro.message;
  return String(erro);
}

function lerResposta(resposta: unknown): unknown {
  let valor = resposta;
  if (typeof resposta === 'string') {
    try {
      valor = JSON.parse(resposta);
    } catch {
      throw RESPOSTA_INVALIDA;
    }
  }
  if (valor !== null && typeof valor === 'object') {
    if ('erro' in valor) throw textoDoErro(valor.erro);
    if ('ok' in valor) return valor.ok;
  }
  throw RESPOSTA_INVALIDA;
}

// Listeners by event name, then by subscription id; one failing listener never stops the others.
class Ouvintes {
  private readonly porEvento = new Map<string, Map<number, Ouvinte>>();
  private ultimoId = 0;

  adicionar(evento: string, ouvinte: Ouvinte): number {
    const id = ++this.ultimoId;
    let doEvento = this.porEvento.get(evento);
    if (!doEvento) {
      doEvento = new Map();
      this.porEvento.set(evento, doEvento);
    }
    doEvento.set(id, ouvinte);
    return id;
  }

  remover(evento: string, id: number): boolean {
    const doEvento = this.porEvento.get(evento);
    if (!doEvento?.delete(id)) return false;
    if (doEvento.size === 0) this.porEvento.delete(evento);
    return true;
  }

  entregar(evento: string, dados: unknown): void {
    const doEvento = this.porEvento.get(evento);
    if (!doEvento) return;
    for (const ouvinte of [...doEvento.values()]) {
      try {
        ouvinte(dados);
      } catch (erro) {
        console.error(erro);
      }
    }
  }
}

function ponteJanela(hospedeiro: Hospedeiro, manipulador: ManipuladorWebkit): Ponte {
  const ouvintes = new Ouvintes();

  async function invoke<T>(comando: string, args: Argumentos = {}): Promise<T> {
    let resposta: unknown;
    try {
      resposta = await manipulador.postMessage(JSON.stringify({ cmd: comando, args }));
    } catch (erro) {
      throw textoDoErro(erro);
    }
    return lerResposta(resposta) as T;
  }

  hospedeiro.__velkora_evento = (nome, dados) => {
    let valor: unknown;
    try {
      valor = JSON.parse(dados);
    } catch {
      return;
    }
    ouvintes.entregar(nome, valor);
  };

  async function listen<T>(evento: string, ouvinte: (dados: T) => void): Promise<() => void> {
    const id = ouvintes.adicionar(evento, ouvinte as Ouvinte);
    try {
      await invoke('plugin:event|listen', { event: evento, id });
    } catch (erro) {
      ouvintes.remover(evento, id);
      throw erro;
    }
    return () => {
      if (ouvintes.remover(evento, id)) {
        invoke('plugin:event|unlisten', { event: evento, id }).catch(() => {});
      }
    };
  }

  return { transporte: 'janela', invoke, listen };
}

function ponteLoopback(hospedeiro: Hospedeiro, token: string): Ponte {
  const ouvintes = new Ouvintes();
  const nomesNaFonte = new Set<string>();
  let fonte: EventSource | null = null;
  let pronta: Promise<void> = Promise.resolve();

  async function invoke<T>(comando: string, args: Argumentos = {}): Promise<T> {
    if (comando.startsWith(PREFIXO_JANELA)) return null as T;
    let resposta: unknown;
    try {
      const http = await hospedeiro.fetch('/invocar/' + encodeURIComponent(comando), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Velkora-Token': token },
        body: JSON.stringify(args),
      });
      if (!http.ok) throw `HTTP ${http.status}`;
      resposta = await http.json();
    } catch (erro) {
      throw textoDoErro(erro);
    }
    return lerResposta(resposta) as T;
  }

  // One stream for the page's life; a listener counts once the stream has opened (or failed
  // its first try: EventSource keeps reconnecting by itself).
  function abrirFonte(): EventSource | null {
    if (fonte || !hospedeiro.EventSource) return fonte;
    const aberta = new hospedeiro.EventSource('/eventos?token=' + encodeURIComponent(token));
    fonte = aberta;
    pronta = new Promise((resolver) => {
      aberta.addEventListener('open', () => resolver(), { once: true });
      aberta.addEventListener('error', () => resolver(), { once: true });
    });
    return aberta;
  }

  async function listen<T>(evento: string, ouvinte: (dados: T) => void): Promise<() => void> {
    const aberta = abrirFonte();
    if (aberta && !nomesNaFonte.has(evento)) {
      nomesNaFonte.add(evento);
      aberta.addEventListener(evento, (mensagem) => {
        let valor: unknown;
        try {
          valor = JSON.parse((mensagem as MessageEvent<string>).data);
        } catch {
          return;
        }
        ouvintes.entregar(evento, valor);
      });
    }
    const id = ouvintes.adicionar(evento, ouvinte as Ouvinte);
    await pronta;
    return () => {
      ouvintes.remover(evento, id);
    };
  }

  return { transporte: 'loopback', invoke, listen };
}

function ponteAusente(): Ponte {
  return {
    transporte: 'nenhum',
    invoke: () => Promise.reject(FORA_DO_APLICATIVO),
    listen: () => Promise.resolve(() => {}),
  };
}

export function criarPonte(hospedeiro: Hospedeiro): Ponte {
  const manipulador = hospedeiro.webkit?.messageHandlers?.[NOME_MANIPULADOR];
  if (manipulador) return ponteJanela(hospedeiro, manipulador);
  const token = new URLSearchParams(hospedeiro.location.search).get('token');
  if (token) return ponteLoopback(hospedeiro, token);
  return ponteAusente();
}

const ponte = criarPonte(window as unknown as Hospedeiro);

// Inside the program: in its window or over the loopback transport.
export const noAplicativo = ponte.transporte !== 'nenhum';
// Inside the program's own window, where window operations act.
export const naJanela = ponte.transporte === 'janela';
export const invoke = ponte.invoke;
export const listen = ponte.listen;
