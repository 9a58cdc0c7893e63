import { aplicativo } from '../ponte/servicos';
import { criarLoja } from './loja';

// The program's version, asked once per page load. Null until the shell answers with a text;
// it stays null outside the program or when the question fails.
const versao = criarLoja<string | null>(null);
let perguntada = false;

function perguntar(): void {
  if (perguntada) return;
  perguntada = true;
  aplicativo
    .versao()
    .then((resposta) => {
      if (typeof resposta !== 'string' || resposta === '') return;
      versao.definir(resposta);
    })
    .catch(() => {});
}

export function assinarVersao(avisar: () => void): () => void {
  const cancelar = versao.assinar(avisar);
  perguntar();
  return cancelar;
}

export const lerVersao = versao.ler;
