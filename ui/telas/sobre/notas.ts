import { localeAtual } from '../../base/idioma';
import { dividirLinhas } from '../../estado';
import { atualizador } from '../../ponte/servicos';
import { noAplicativo } from '../../ponte';
import notas100 from '../../release-notes/1.0.0';

const embutidas: Readonly<Record<string, Readonly<Record<string, unknown>>>> = {
  '1.0.0': notas100,
};

const ULTIMA_PAGINA = 3;

// The lines for `locale` in notes keyed by locale or language: the locale, its language, then
// English; a list is taken as it is, a text split at its line breaks.
export function linhasDoIdioma(notas: unknown, locale: string): string[] | null {
  if (!notas || typeof notas !== 'object') return null;
  const porIdioma = notas as Record<string, unknown>;
  for (const chave of [locale, locale.split('-')[0], 'en']) {
    if (!Object.hasOwn(porIdioma, chave)) continue;
    const valor = porIdioma[chave];
    if (Array.isArray(valor)) return valor.filter((l): l is string => typeof l === 'string');
    if (typeof valor === 'string') return dividirLinhas(valor);
    return null;
  }
  return null;
}

export function notasEmbutidas(versao: string, locale: string = localeAtual): string[] | null {
  return Object.hasOwn(embutidas, versao) ? linhasDoIdioma(embutidas[versao], locale) : null;
}

interface PaginaNotas {
  items?: unknown;
  has_more?: unknown;
}

// The notes of `versao` from the release server, pages 0 to 3; null when none are found or
// anything fails.
export async function buscarNotas(
  versao: string,
  locale: string = localeAtual,
): Promise<string[] | null> {
  if (!noAplicativo) return null;
  try {
    for (let pagina = 0; pagina <= ULTIMA_PAGINA; pagina += 1) {
      const resposta = (await atualizador.notas(pagina)) as PaginaNotas | null;
      if (!resposta || typeof resposta !== 'object') return null;
      const itens = Array.isArray(resposta.items) ? resposta.items : [];
      const item = itens.find(
        (i): i is { notes?: unknown } =>
          !!i && typeof i === 'object' && (i as { version?: unknown }).version === versao,
      );
      if (item) return linhasDoIdioma(item.notes, locale);
      if (resposta.has_more !== true) return null;
    }
  } catch {
    return null;
  }
  return null;
}
