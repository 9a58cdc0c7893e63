// The text of a rejection as the bridge gives it (a text), or of a thrown error.
export function textoErro(erro: unknown): string {
  if (typeof erro === 'string') return erro;
  if (erro instanceof Error) return erro.message;
  return String(erro);
}
