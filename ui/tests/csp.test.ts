// @vitest-environment node
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { politicaDaPagina } from '../ferramentas/csp';

const diretivas = (politica: string) =>
  new Map(politica.split('; ').map((d) => [d.split(' ')[0], d.split(' ').slice(1)] as const));

describe('content security policy', () => {
  it('allows an inline script by its SHA-256 digest', () => {
    // A known digest: the example script of W3C's Content Security Policy document.
    const politica = politicaDaPagina("<head><script>alert('Hello, world.');</script></head>");
    expect(diretivas(politica).get('script-src')).toEqual([
      "'self'",
      "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='",
    ]);
  });

  it("covers the page's boot script and allows nothing inline beyond it", () => {
    const documento = readFileSync(new URL('../index.html', import.meta.url), 'utf8');
    const corpo = /<script>([\s\S]*?)<\/script>/.exec(documento)![1];
    const digesto = createHash('sha256').update(corpo).digest('base64');
    const politica = politicaDaPagina(documento);
    const mapa = diretivas(politica);
    expect(mapa.get('script-src')).toEqual(["'self'", `'sha256-${digesto}'`]);
    expect(mapa.get('default-src')).toEqual(["'none'"]);
    expect(politica).not.toMatch(/unsafe-(inline|eval)/);
  });
});
