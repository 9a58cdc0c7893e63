// The interface language, fixed from load to reload, and the text lookup.

import { traducoes } from '../dic';
import { gravarArmazenado, lerArmazenado } from './armazenamento';

export type Idioma = 'pt' | 'en' | 'es';

const CHAVE_IDIOMA = 'velkora.idioma';
const locales = { pt: 'pt-BR', en: 'en-US', es: 'es-ES' } as const;
const atributosLang = { pt: 'pt-BR', en: 'en', es: 'es' } as const;

export function detectarIdioma(): Idioma {
  const guardado = lerArmazenado(CHAVE_IDIOMA);
  if (guardado === 'pt' || guardado === 'en' || guardado === 'es') return guardado;
  const navegador = (navigator.language || 'en').toLowerCase();
  if (navegador.startsWith('pt')) return 'pt';
  if (navegador.startsWith('es')) return 'es';
  return 'en';
}

export const idiomaAtual: Idioma = detectarIdioma();
export const localeAtual: (typeof locales)[Idioma] = locales[idiomaAtual];
document.documentElement.lang = atributosLang[idiomaAtual];

const marcador = /\{([A-Za-z0-9_]+)\}/g;

// The Portuguese text is its own key; placeholders are filled after the lookup, so a
// translation may move them. A value is inserted as is, never scanned for placeholders again.
export function traduzir(texto: string, parametros?: Readonly<Record<string, unknown>>): string {
  const traduzido = idiomaAtual === 'pt' ? texto : (traducoes[idiomaAtual].get(texto) ?? texto);
  if (!parametros) return traduzido;
  return traduzido.replace(marcador, (inteiro, nome: string) =>
    Object.hasOwn(parametros, nome) && parametros[nome] !== undefined
      ? String(parametros[nome])
      : inteiro,
  );
}

export function trocarIdioma(idioma: Idioma): void {
  if (idioma === idiomaAtual) return;
  gravarArmazenado(CHAVE_IDIOMA, idioma);
  window.location.reload();
}
