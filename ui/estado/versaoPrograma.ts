import { aplicativo } from '../ponte/servicos';

// The program's version, asked once per page load. Null until the shell answers with a text;
// it stays null outside the program or when the question fails.
let versao: string | null = null;
let perguntada = false;
const assinantes = new Set<() => void>();

function perguntar(): void {
  if (perguntada) return;
  perguntada = true;
  aplicativo
    .versao()
    .then((resposta) => {
      if (typeof resposta !== 'string' || resposta === '') return;
      versao = resposta;
      for (const avisar of assinantes) avisar();
    })
    .catch(() => {});
}

export function assinarVersao(avisar: () => void): () => void {
  assinantes.add(avisar);
  perguntar();
  return () => assinantes.delete(avisar);
}

export const lerVersao = (): string | null => versao;
