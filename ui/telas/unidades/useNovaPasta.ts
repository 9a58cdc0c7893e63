import { useState } from 'react';
import { traduzir } from '../../base/idioma';
import { criar_pasta } from '../../ponte/comandos';
import { caminhoNovaPasta, lerNomePasta } from './novaPasta';

const textoDoErro = (erro: unknown) => (typeof erro === 'string' ? erro : String(erro));

// The new-folder dialog: its name (null while closed) and error, and the folder's creation in
// the chosen folder. A folder that already exists there is simply taken.
export function useNovaPasta(pasta: string, aoCriar: (caminho: string) => void) {
  const [nome, definirNome] = useState<string | null>(null);
  const [erro, definirErro] = useState('');
  const fechar = () => {
    definirNome(null);
    definirErro('');
  };
  return {
    nome,
    erro,
    abrir: () => {
      definirNome('');
      definirErro('');
    },
    fechar,
    digitar: (texto: string) => {
      definirNome(texto);
      definirErro('');
    },
    criar: () => {
      const lido = lerNomePasta(nome ?? '');
      if ('erro' in lido) {
        definirErro(lido.erro);
        return;
      }
      const caminho = caminhoNovaPasta(pasta, lido.nome);
      criar_pasta(caminho).then(
        () => {
          aoCriar(caminho);
          fechar();
        },
        (falha: unknown) =>
          definirErro(
            traduzir('Não foi possível criar: {erro}', { erro: traduzir(textoDoErro(falha)) }),
          ),
      );
    },
  };
}
