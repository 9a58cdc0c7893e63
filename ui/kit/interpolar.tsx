import { Fragment, type ReactNode } from 'react';
import { traduzir } from '../base/idioma';

const marcador = /\{([A-Za-z0-9_]+)\}/g;

// Splits a translated text at its placeholders and puts the given elements in their place. The
// text's own pieces stay strings, which React renders as text: a name or a message from outside
// never becomes markup, wherever it sits.
export function interpolar(
  texto: string,
  elementos: Readonly<Record<string, ReactNode>>,
): ReactNode[] {
  const pecas: ReactNode[] = [];
  let inicio = 0;
  for (const achado of texto.matchAll(marcador)) {
    const [inteiro, nome] = achado;
    const posicao = achado.index;
    if (!Object.hasOwn(elementos, nome) || elementos[nome] === undefined) continue;
    if (posicao > inicio) pecas.push(texto.slice(inicio, posicao));
    pecas.push(<Fragment key={pecas.length}>{elementos[nome]}</Fragment>);
    inicio = posicao + inteiro.length;
  }
  if (inicio < texto.length) pecas.push(texto.slice(inicio));
  return pecas;
}

export function traduzirJsx(
  texto: string,
  elementos: Readonly<Record<string, ReactNode>>,
): ReactNode[] {
  return interpolar(traduzir(texto), elementos);
}
