import { useEffect, useState } from 'react';
import { aplicativo } from '../../ponte/servicos';
import { noAplicativo } from '../../ponte';

// Where the project files really are, as the program keeps them; null until it answers (and
// outside the program, or when the folder cannot be had).
export function usePastaProjetos(): string | null {
  const [pasta, setPasta] = useState<string | null>(null);
  useEffect(() => {
    if (!noAplicativo) return;
    let ativo = true;
    aplicativo.pastaDados().then(
      (dados) => {
        if (!ativo || typeof dados !== 'string' || dados === '') return;
        const barra = dados.includes('\\') && !dados.includes('/') ? '\\' : '/';
        setPasta(`${dados.replace(/[\\/]+$/, '')}${barra}projetos`);
      },
      () => {},
    );
    return () => {
      ativo = false;
    };
  }, []);
  return pasta;
}
