import { describe, expect, it, vi } from 'vitest';
import { criarPonte, type Hospedeiro } from '../ponte/transporte';

function hospedeiro(parcial: Partial<Hospedeiro> = {}): Hospedeiro {
  return {
    location: { search: '' },
    fetch: vi.fn(() => Promise.reject(new Error('rede não usada'))),
    ...parcial,
  };
}

function manipulador(responder: (mensagem: { cmd: string; args: unknown }) => unknown) {
  return { postMessage: vi.fn(async (texto: string) => responder(JSON.parse(texto))) };
}

class FonteFalsa extends EventTarget {
  static criadas: FonteFalsa[] = [];
  constructor(readonly url: string) {
    super();
    FonteFalsa.criadas.push(this);
  }
  abrir() {
    this.dispatchEvent(new Event('open'));
  }
  enviar(evento: string, dados: unknown) {
    this.dispatchEvent(new MessageEvent(evento, { data: JSON.stringify(dados) }));
  }
}

const respostaHttp = (corpo: unknown, status = 200) =>
  Promise.resolve(new Response(JSON.stringify(corpo), { status }));

describe('transport choice', () => {
  it('uses the window message handler when present, even with a token in the address', async () => {
    const velkora = manipulador(() => JSON.stringify({ ok: 7 }));
    const h = hospedeiro({
      webkit: { messageHandlers: { velkora } },
      location: { search: '?token=abc' },
    });
    const ponte = criarPonte(h);
    expect(ponte.transporte).toBe('janela');
    await expect(ponte.invoke('copias_rodando')).resolves.toBe(7);
    expect(velkora.postMessage).toHaveBeenCalledWith('{"cmd":"copias_rodando","args":{}}');
    expect(h.fetch).not.toHaveBeenCalled();
  });

  it('uses the loopback transport when only the token is there, and nothing without it', async () => {
    expect(criarPonte(hospedeiro({ location: { search: '?token=abc' } })).transporte).toBe(
      'loopback',
    );
    const fora = criarPonte(
      hospedeiro({ webkit: { messageHandlers: { outro: manipulador(() => null) } } }),
    );
    expect(fora.transporte).toBe('nenhum');
    await expect(fora.invoke('listar_fila')).rejects.toBe('fora do aplicativo');
    const parar = await fora.listen('fila-mudou', () => {});
    expect(parar).toBeTypeOf('function');
  });
});

describe('window transport', () => {
  it('resolves ok values and rejects with the error text', async () => {
    const velkora = manipulador(({ cmd, args }) => {
      if (cmd === 'falha') return JSON.stringify({ erro: 'cópia não encontrada' });
      if (cmd === 'quebrada') throw new Error('handler gone');
      if (cmd === 'lixo') return 'not json';
      return JSON.stringify({ ok: args });
    });
    const ponte = criarPonte(hospedeiro({ webkit: { messageHandlers: { velkora } } }));
    await expect(ponte.invoke('eco', { id: 3, lista: ['a'] })).resolves.toEqual({
      id: 3,
      lista: ['a'],
    });
    await expect(ponte.invoke('falha', { id: 0 })).rejects.toBe('cópia não encontrada');
    await expect(ponte.invoke('quebrada')).rejects.toBe('handler gone');
    await expect(ponte.invoke('lixo')).rejects.toBe('resposta inválida da ponte');
  });

  it('subscribes through the shell, fans events out, and unsubscribes', async () => {
    const mensagens: { cmd: string; args: Record<string, unknown> }[] = [];
    const velkora = manipulador((m) => {
      mensagens.push(m as (typeof mensagens)[number]);
      return JSON.stringify({ ok: null });
    });
    const h = hospedeiro({ webkit: { messageHandlers: { velkora } } });
    const ponte = criarPonte(h);
    const a = vi.fn();
    const b = vi.fn(() => {
      throw new Error('listener fault');
    });
    const erroConsole = vi.spyOn(console, 'error').mockImplementation(() => {});
    const pararA = await ponte.listen('copia-progresso', a);
    await ponte.listen('copia-progresso', b);
    expect(mensagens.map((m) => m.cmd)).toEqual(['plugin:event|listen', 'plugin:event|listen']);
    const [primeira, segunda] = mensagens.map((m) => m.args);
    expect(primeira.event).toBe('copia-progresso');
    expect(primeira.id).not.toBe(segunda.id);

    h.__velkora_evento!('copia-progresso', '{"id":4}');
    h.__velkora_evento!('outro-evento', '{"id":5}');
    h.__velkora_evento!('copia-progresso', '{not json');
    expect(a).toHaveBeenCalledTimes(1);
    expect(a).toHaveBeenCalledWith({ id: 4 });
    expect(b).toHaveBeenCalledTimes(1);
    expect(erroConsole).toHaveBeenCalledTimes(1);

    pararA();
    pararA();
    await Promise.resolve();
    expect(mensagens.filter((m) => m.cmd === 'plugin:event|unlisten')).toEqual([
      { cmd: 'plugin:event|unlisten', args: primeira },
    ]);
    h.__velkora_evento!('copia-progresso', '{"id":6}');
    expect(a).toHaveBeenCalledTimes(1);
    expect(b).toHaveBeenCalledTimes(2);
  });

  it('rejects a subscription the shell refuses and delivers nothing to it', async () => {
    const velkora = manipulador(() =>
      JSON.stringify({ erro: 'Command plugin:event|listen not allowed by ACL' }),
    );
    const h = hospedeiro({ webkit: { messageHandlers: { velkora } } });
    const ponte = criarPonte(h);
    const ouvinte = vi.fn();
    await expect(ponte.listen('fila-mudou', ouvinte)).rejects.toMatch(/not allowed/);
    h.__velkora_evento!('fila-mudou', 'null');
    expect(ouvinte).not.toHaveBeenCalled();
  });
});

describe('loopback transport', () => {
  it('posts commands with the token and reads the reply envelope', async () => {
    const fetch = vi.fn((url: string, _init?: RequestInit) => {
      if (url.endsWith('exportar_relatorio'))
        return respostaHttp({ erro: 'a cópia ainda não terminou' });
      if (url.endsWith('proibido')) return respostaHttp({}, 403);
      return respostaHttp({ ok: [1, 2] });
    });
    const ponte = criarPonte(
      hospedeiro({
        location: { search: '?token=f00d&x=1' },
        fetch: fetch as unknown as typeof globalThis.fetch,
      }),
    );
    await expect(ponte.invoke('listar_fila')).resolves.toEqual([1, 2]);
    const [url, init] = fetch.mock.calls[0];
    expect(url).toBe('/invocar/listar_fila');
    expect(init?.method).toBe('POST');
    expect((init?.headers as Record<string, string>)['X-Velkora-Token']).toBe('f00d');
    expect(init?.body).toBe('{}');

    await expect(ponte.invoke('exportar_relatorio', { id: 1, caminho: '/tmp/r.csv' })).rejects.toBe(
      'a cópia ainda não terminou',
    );
    expect(fetch.mock.calls[1][1]?.body).toBe('{"id":1,"caminho":"/tmp/r.csv"}');
    await expect(ponte.invoke('proibido')).rejects.toBe('HTTP 403');

    await ponte.invoke('plugin:dialog|open', { directory: true });
    expect(fetch.mock.calls[3][0]).toBe('/invocar/plugin%3Adialog%7Copen');
  });

  it('keeps window operations inert without a request', async () => {
    const fetch = vi.fn();
    const ponte = criarPonte(hospedeiro({ location: { search: '?token=t' }, fetch }));
    await expect(ponte.invoke('plugin:window|minimize')).resolves.toBeNull();
    await expect(ponte.invoke('plugin:window|inner_size')).resolves.toBeNull();
    expect(fetch).not.toHaveBeenCalled();
  });

  it('reads events from one stream, once it is open', async () => {
    FonteFalsa.criadas = [];
    const ponte = criarPonte(
      hospedeiro({
        location: { search: '?token=a b' },
        EventSource: FonteFalsa as unknown as typeof EventSource,
      }),
    );
    const progresso = vi.fn();
    const fila = vi.fn();
    let resolvida = false;
    const assinatura = ponte.listen('copia-progresso', progresso).then((parar) => {
      resolvida = true;
      return parar;
    });
    const assinaturaFila = ponte.listen('fila-mudou', fila);
    await Promise.resolve();
    expect(resolvida).toBe(false);
    expect(FonteFalsa.criadas).toHaveLength(1);
    const fonte = FonteFalsa.criadas[0];
    expect(fonte.url).toBe('/eventos?token=a%20b');
    fonte.abrir();
    const parar = await assinatura;
    await assinaturaFila;

    fonte.enviar('copia-progresso', { id: 2, bytesCopiados: 10 });
    fonte.enviar('fila-mudou', null);
    expect(progresso).toHaveBeenCalledWith({ id: 2, bytesCopiados: 10 });
    expect(fila).toHaveBeenCalledWith(null);
    parar();
    fonte.enviar('copia-progresso', { id: 3 });
    expect(progresso).toHaveBeenCalledTimes(1);
  });
});
