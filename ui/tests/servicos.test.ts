import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);
let servicos: typeof import('../ponte/servicos');

beforeAll(async () => {
  vi.resetModules();
  servicos = await import('../ponte/servicos');
});

beforeEach(() => {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
});

// Every shell service of the page, with the call it makes.
const casos: [string, () => Promise<unknown>, object][] = [
  [
    'plugin:dialog|open',
    () => servicos.dialogo.abrir({ title: 'Escolher pastas', directory: true, multiple: true }),
    { title: 'Escolher pastas', directory: true, multiple: true },
  ],
  [
    'plugin:dialog|save',
    () =>
      servicos.dialogo.salvar({
        title: 'Exportar relatório',
        defaultPath: 'relatorio-velkora-copy.csv',
        filters: [{ name: 'Planilha CSV', extensions: ['csv'] }],
      }),
    {
      title: 'Exportar relatório',
      defaultPath: 'relatorio-velkora-copy.csv',
      filters: [{ name: 'Planilha CSV', extensions: ['csv'] }],
    },
  ],
  ['plugin:clipboard-manager|read_text', () => servicos.areaTransferencia.lerTexto(), {}],
  [
    'plugin:clipboard-manager|write_text',
    () => servicos.areaTransferencia.escreverTexto('x'),
    { text: 'x' },
  ],
  [
    'plugin:opener|open_url',
    () => servicos.abridor.abrirEndereco('https://a.b/'),
    { url: 'https://a.b/' },
  ],
  [
    'plugin:opener|reveal_item_in_dir',
    () => servicos.abridor.mostrarNaPasta('/r.csv'),
    { path: '/r.csv' },
  ],
  ['plugin:app|version', () => servicos.aplicativo.versao(), {}],
  [
    'plugin:updater|check',
    () => servicos.atualizador.procurar({ 'accept-language': 'pt-BR' }),
    { headers: { 'accept-language': 'pt-BR' } },
  ],
  ['plugin:updater|install', () => servicos.atualizador.instalar(), {}],
];

// The shell's permission table, as the program is built with it.
const permitidos: Record<string, string[]> = JSON.parse(
  readFileSync(join(import.meta.dirname, '..', '..', 'config', 'permissoes.json'), 'utf8'),
).comandos;

describe('shell services', () => {
  it.each(casos)('%s', async (cmd, chamar, args) => {
    await chamar();
    expect(shell.chamadas).toEqual([{ cmd, args }]);
  });

  it.each(casos)('%s is allowed by the permission table', (cmd) => {
    const [grupo, comando] = cmd.slice('plugin:'.length).split('|');
    expect(permitidos[grupo] ?? []).toContain(comando);
  });

  it('routes global shortcuts to their handlers through one subscription', async () => {
    respostas['plugin:global-shortcut|register'] = ({ shortcut }) => {
      if (shortcut === 'Ctrl+Shift+V') throw 'combinação em uso';
    };
    const pausar = vi.fn();
    const colar = vi.fn();
    await servicos.atalhosGlobais.registrar('Ctrl+Alt+P', pausar);
    await expect(servicos.atalhosGlobais.registrar('Ctrl+Shift+V', colar)).rejects.toBe(
      'combinação em uso',
    );
    expect(shell.nomes().filter((n) => n === 'plugin:event|listen')).toHaveLength(1);

    shell.emitir('plugin:global-shortcut|triggered', { shortcut: 'Ctrl+Alt+P', state: 'Pressed' });
    shell.emitir('plugin:global-shortcut|triggered', { shortcut: 'Ctrl+Alt+P', state: 'Released' });
    shell.emitir('plugin:global-shortcut|triggered', {
      shortcut: 'Ctrl+Shift+V',
      state: 'Pressed',
    });
    expect(pausar.mock.calls).toEqual([['Pressed'], ['Released']]);
    expect(colar).not.toHaveBeenCalled();

    // A second action given the same combination is refused; the first keeps it.
    respostas['plugin:global-shortcut|register'] = () => {
      throw 'combinação já registrada: Ctrl+Alt+P';
    };
    const outra = vi.fn();
    await expect(servicos.atalhosGlobais.registrar('Ctrl+Alt+P', outra)).rejects.toBe(
      'combinação já registrada: Ctrl+Alt+P',
    );
    shell.emitir('plugin:global-shortcut|triggered', { shortcut: 'Ctrl+Alt+P', state: 'Pressed' });
    expect(pausar).toHaveBeenCalledTimes(3);
    expect(outra).not.toHaveBeenCalled();

    await servicos.atalhosGlobais.cancelarTodos();
    expect(shell.nomes().at(-1)).toBe('plugin:global-shortcut|unregister_all');
    shell.emitir('plugin:global-shortcut|triggered', { shortcut: 'Ctrl+Alt+P', state: 'Pressed' });
    expect(pausar).toHaveBeenCalledTimes(3);
  });

  it('hands download progress over while the download runs', async () => {
    const progresso = vi.fn();
    respostas['plugin:updater|download'] = () => {
      shell.emitir('plugin:updater|progress', { event: 'Started', contentLength: 100 });
      shell.emitir('plugin:updater|progress', { event: 'Progress', chunkLength: 40 });
      throw 'conexão perdida';
    };
    await expect(servicos.atualizador.baixar(progresso)).rejects.toBe('conexão perdida');
    expect(progresso.mock.calls).toEqual([
      [{ event: 'Started', contentLength: 100 }],
      [{ event: 'Progress', chunkLength: 40 }],
    ]);
    expect(shell.nomes().at(-1)).toBe('plugin:event|unlisten');
    shell.emitir('plugin:updater|progress', { event: 'Finished' });
    expect(progresso).toHaveBeenCalledTimes(2);
  });
});
