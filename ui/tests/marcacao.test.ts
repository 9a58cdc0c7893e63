// @vitest-environment node
// Text from outside the page (file names, paths, release notes, error texts) must reach the
// screen as text. React escapes what it renders; these are the ways around it.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

const raiz = join(import.meta.dirname, '..');
const fora = new Set(['node_modules', 'dist', 'tests']);

function fontes(pasta: string): string[] {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((entrada) => {
    const caminho = join(pasta, entrada.name);
    if (entrada.isDirectory()) return fora.has(entrada.name) ? [] : fontes(caminho);
    return /\.(ts|tsx)$/.test(entrada.name) ? [caminho] : [];
  });
}

describe('page sources', () => {
  it('never insert markup built from text', () => {
    const proibido =
      /dangerouslySetInnerHTML|\.(inner|outer)HTML\s*=|insertAdjacentHTML|document\.write/;
    const achados = fontes(raiz)
      .filter((arquivo) => proibido.test(readFileSync(arquivo, 'utf8')))
      .map((arquivo) => relative(raiz, arquivo));
    expect(achados).toEqual([]);
  });
});
