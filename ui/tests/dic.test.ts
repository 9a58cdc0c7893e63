import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';
import { modulos, traducoes } from '../dic';

const marcadores = (texto: string) =>
  [...texto.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

// Every key each module must hold, character for character, in table order.
const chavesEsperadas = JSON.parse(
  readFileSync(join(__dirname, 'dados', 'chaves.json'), 'utf8'),
) as Record<string, string[]>;

// Texts the program itself added to its messages; the report looks them up like the others.
const mensagensAcrescidas = [
  'o destino é a própria origem',
  'o destino está dentro da origem',
  'origem e destino são o mesmo arquivo',
  'sem memória para o buffer de cópia',
  'o comando terminou sem resposta',
  'essa cópia ainda está rodando',
  'uma das origens está vazia',
  'as origens precisam ser caminhos absolutos',
  'nenhum destino escolhido',
  'o destino precisa ser um caminho absoluto',
  'o destino tem um link no lugar desta pasta',
];

const raizUi = join(__dirname, '..');

function fontesDaPagina(pasta = raizUi): string[] {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((item) => {
    const caminho = join(pasta, item.name);
    if (item.isDirectory()) {
      return ['node_modules', 'dist', 'tests'].includes(item.name) ? [] : fontesDaPagina(caminho);
    }
    return /\.tsx?$/.test(item.name) && !item.name.endsWith('.d.ts') ? [caminho] : [];
  });
}

// The literal texts a source passes to traduzir or traduzirJsx as their first argument (both
// branches of a conditional count); texts built at run time are not seen.
function textosTraduzidos(caminho: string): string[] {
  const fonte = ts.createSourceFile(
    caminho,
    readFileSync(caminho, 'utf8'),
    ts.ScriptTarget.Latest,
    true,
    caminho.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS,
  );
  const textos: string[] = [];
  const literais = (no: ts.Expression): void => {
    if (ts.isStringLiteral(no) || ts.isNoSubstitutionTemplateLiteral(no)) textos.push(no.text);
    else if (ts.isConditionalExpression(no)) {
      literais(no.whenTrue);
      literais(no.whenFalse);
    } else if (ts.isParenthesizedExpression(no)) literais(no.expression);
  };
  const visitar = (no: ts.Node): void => {
    if (ts.isCallExpression(no) && no.arguments.length > 0) {
      const chamado = ts.isPropertyAccessExpression(no.expression)
        ? no.expression.name.text
        : ts.isIdentifier(no.expression)
          ? no.expression.text
          : '';
      if (chamado === 'traduzir' || chamado === 'traduzirJsx') literais(no.arguments[0]);
    }
    ts.forEachChild(no, visitar);
  };
  visitar(fonte);
  return textos;
}

describe('text tables', () => {
  it('are the six modules in merge order', () => {
    expect(Object.keys(modulos)).toEqual(Object.keys(chavesEsperadas));
  });

  it.each(Object.entries(chavesEsperadas))('%s holds every one of its texts', (nome, chaves) => {
    const tabela = modulos[nome];
    const faltando = chaves.filter((chave) => !Object.hasOwn(tabela.en, chave));
    expect(faltando).toEqual([]);
  });

  it('translate the messages the program added', () => {
    for (const mensagem of mensagensAcrescidas) {
      expect(Object.hasOwn(modulos.motor.en, mensagem), mensagem).toBe(true);
    }
  });

  it('keep the odd characters of their keys', () => {
    const todas = new Set(Object.values(chavesEsperadas).flat());
    for (const chave of [
      'Arraste arquivos ou pastas para cá, ou\nescolha a origem.',
      'O nome não pode ter < > : " / \\ | ? *',
      'Excluir o projeto “{nome}”?',
      '{origem} → {destino} no destino',
      'Procurando atualizações…',
    ]) {
      expect(todas.has(chave), chave).toBe(true);
    }
  });

  it.each(Object.entries(modulos))(
    '%s: both languages hold the same keys and placeholders',
    (_nome, tabela) => {
      expect(Object.keys(tabela.es).sort()).toEqual(Object.keys(tabela.en).sort());
      for (const [chave, ingles] of Object.entries(tabela.en)) {
        expect(marcadores(ingles), chave).toEqual(marcadores(chave));
        expect(marcadores(tabela.es[chave]), chave).toEqual(marcadores(chave));
      }
    },
  );

  it('give one translation per key across modules', () => {
    for (const idioma of ['en', 'es'] as const) {
      const vistas = new Map<string, string>();
      for (const tabela of Object.values(modulos)) {
        for (const [chave, texto] of Object.entries(tabela[idioma])) {
          expect(vistas.get(chave) ?? texto, chave).toBe(texto);
          vistas.set(chave, texto);
        }
      }
    }
  });

  it('translate every text the page passes to traduzir', () => {
    const fontes = fontesDaPagina();
    expect(fontes.some((f) => f.endsWith(join('base', 'formatos.ts')))).toBe(true);
    const faltando: string[] = [];
    for (const caminho of fontes) {
      for (const texto of textosTraduzidos(caminho)) {
        for (const idioma of ['en', 'es'] as const) {
          if (!traducoes[idioma].has(texto)) {
            faltando.push(
              `${relative(raizUi, caminho)}: ${JSON.stringify(texto)} has no ${idioma}`,
            );
          }
        }
      }
    }
    expect(faltando).toEqual([]);
  });
});
