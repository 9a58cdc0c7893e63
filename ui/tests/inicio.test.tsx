import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { instalarShellFalso } from './apoio/shellFalso';

const documento = readFileSync(join(import.meta.dirname, '..', 'index.html'), 'utf8');

describe('page document', () => {
  it('is in Portuguese, titled, with one root and the boot script ahead of the application', () => {
    const pagina = new DOMParser().parseFromString(documento, 'text/html');
    expect(pagina.documentElement.lang).toBe('pt-BR');
    expect(pagina.title).toBe('Velkora Copy');
    expect(pagina.body.children).toHaveLength(2);
    expect(pagina.body.firstElementChild!.id).toBe('root');
    const scripts = [...pagina.querySelectorAll('script')];
    expect(scripts.map((s) => s.type)).toEqual(['', 'module']);
  });

  it('boot script shows the window on a load error and on an unhandled rejection', async () => {
    const shell = instalarShellFalso();
    const corpo = /<script>([\s\S]*?)<\/script>/.exec(documento)![1];
    new Function(corpo)();
    const imagem = document.createElement('img');
    document.body.append(imagem);
    imagem.dispatchEvent(new Event('error'));
    window.dispatchEvent(new Event('unhandledrejection'));
    await vi.waitFor(() => expect(shell.chamadas).toHaveLength(2));
    expect(shell.chamadas).toEqual([
      { cmd: 'janela_pronta', args: {} },
      { cmd: 'janela_pronta', args: {} },
    ]);
  });
});
