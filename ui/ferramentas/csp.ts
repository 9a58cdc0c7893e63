// The page's Content-Security-Policy. The shell serves it with every page file; the one inline
// script (the boot script) is allowed by its digest, so the policy changes whenever that script
// does. The build writes it beside the page as `csp.txt`.

import { createHash } from 'node:crypto';
import type { Plugin } from 'vite';

const scriptInline = /<script>([\s\S]*?)<\/script>/g;

export function politicaDaPagina(html: string): string {
  const digestos = [...html.matchAll(scriptInline)].map(
    ([, corpo]) => `'sha256-${createHash('sha256').update(corpo, 'utf8').digest('base64')}'`,
  );
  return [
    "default-src 'none'",
    ["script-src 'self'", ...digestos].join(' '),
    "style-src 'self'",
    "font-src 'self'",
    "img-src 'self' data:",
    "connect-src 'self'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; ');
}

export function politicaDeSeguranca(): Plugin {
  return {
    name: 'velkora-csp',
    apply: 'build',
    enforce: 'post',
    generateBundle(_opcoes, pacote) {
      const pagina = pacote['index.html'];
      if (pagina?.type !== 'asset') this.error('index.html is missing from the build');
      this.emitFile({
        type: 'asset',
        fileName: 'csp.txt',
        source: politicaDaPagina(String(pagina.source)) + '\n',
      });
    },
  };
}
