// @vitest-environment node
// The style sheets against the tokens: a colour named wrong draws nothing and no browser says so.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

const raiz = join(import.meta.dirname, '..');
const fora = new Set(['node_modules', 'dist']);

function folhas(pasta: string): string[] {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((entrada) => {
    const caminho = join(pasta, entrada.name);
    if (entrada.isDirectory()) return fora.has(entrada.name) ? [] : folhas(caminho);
    return entrada.name.endsWith('.css') ? [caminho] : [];
  });
}

const semComentarios = (css: string) => css.replace(/\/\*[\s\S]*?\*\//g, '');

function bloco(css: string, seletor: string): string {
  const inicio = css.indexOf(`${seletor} {`);
  expect(inicio, seletor).toBeGreaterThanOrEqual(0);
  return css.slice(inicio, css.indexOf('}', inicio));
}

const declarados = (css: string) => [...css.matchAll(/(--[\w-]+)\s*:/g)].map(([, nome]) => nome);

const global = semComentarios(readFileSync(join(raiz, 'estilo.css'), 'utf8'));
const escuro = declarados(bloco(global, ':root'));
const claro = declarados(bloco(global, ":root[data-tema='claro']"));

describe('style sheet tokens', () => {
  it('are declared once per theme, and the light theme changes only tokens of the dark one', () => {
    expect(new Set(escuro).size).toBe(escuro.length);
    expect(new Set(claro).size).toBe(claro.length);
    expect(claro.filter((nome) => !escuro.includes(nome))).toEqual([]);
  });

  it('leave to the dark values only the fonts, amber, critical, close and the fixed frame tokens', () => {
    expect(escuro.filter((nome) => !claro.includes(nome)).sort()).toEqual(
      [
        '--ambar',
        '--critico',
        '--fechar',
        '--fonte',
        '--fonte-mono',
        '--moldura-win10',
        '--ctx-bg',
        '--ctx-fg',
        '--ctx-border',
        '--ctx-hover',
        '--ctx-radius',
      ].sort(),
    );
  });

  it('are all declared wherever a sheet of the page uses one', () => {
    const textos = folhas(raiz).map(
      (arquivo) =>
        [relative(raiz, arquivo), semComentarios(readFileSync(arquivo, 'utf8'))] as const,
    );
    const conhecidos = new Set(textos.flatMap(([, css]) => declarados(css)));
    const faltando = textos.flatMap(([arquivo, css]) =>
      [...css.matchAll(/var\(\s*(--[\w-]+)\s*\)/g)]
        .map(([, nome]) => nome)
        .filter((nome) => !conhecidos.has(nome))
        .map((nome) => `${arquivo}: ${nome}`),
    );
    expect(faltando).toEqual([]);
  });
});

describe('the keyboard focus ring', () => {
  const valor = (css: string, token: string) =>
    new RegExp(`${token}\\s*:\\s*(#[0-9a-f]{3,6})\\b`, 'i').exec(css)?.[1];
  const luminancia = (hex: string) => {
    const cheio = hex.length === 4 ? hex.replace(/\w/g, (c) => c + c) : hex;
    const [r, g, b] = [1, 3, 5].map((i) => {
      const c = parseInt(cheio.slice(i, i + 2), 16) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contraste = (a: string, b: string) => {
    const [claroL, escuroL] = [luminancia(a), luminancia(b)].sort((x, y) => y - x);
    return (claroL + 0.05) / (escuroL + 0.05);
  };
  const fundos = ['--fundo', '--superficie', '--elevada', '--lateral', '--barra-titulo'];
  // The ring's outer colour, the one that meets the page around the control.
  const anel = (seletor: string) =>
    /outline(?:-color)?\s*:[^;]*var\((--[\w-]+)\)/.exec(bloco(global, seletor))![1];

  it.each([
    ['dark', ':root', 'html.teclado :focus-visible'],
    ['light', ":root[data-tema='claro']", "html.teclado[data-tema='claro'] :focus-visible"],
  ])(
    'stands out at least 3:1 from every background in the %s theme',
    (_tema, raizTema, seletor) => {
      const tokens = bloco(global, raizTema);
      const cor = (token: string) => valor(tokens, token) ?? valor(bloco(global, ':root'), token)!;
      const contrastes = fundos.map((fundo) => [fundo, contraste(cor(anel(seletor)), cor(fundo))]);
      expect(contrastes.filter(([, c]) => (c as number) < 3)).toEqual([]);
    },
  );
});
