import { traduzir } from '../../base/idioma';

// The text of a rejection as the bridge gives it (a text), or of a thrown error, as shown: the
// program's own texts in the page's language.
export function textoErro(erro: unknown): string {
  if (typeof erro === 'string') return traduzir(erro);
  if (erro instanceof Error) return traduzir(erro.message);
  return String(erro);
}
