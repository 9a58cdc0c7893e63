import { useEffect, useRef, useState } from 'react';
import { contar_origens } from '../../ponte/comandos';
import type { ResumoOrigem } from '../../ponte/tipos';
import { noAplicativo } from '../../ponte';

// The editor's origin counts by path. Origins without a count go out together in one request;
// one already on its way is not asked again, and one whose count failed stays uncounted.
export function useContagemOrigens(origens: readonly string[]): ReadonlyMap<string, ResumoOrigem> {
  const [contagens, setContagens] = useState<ReadonlyMap<string, ResumoOrigem>>(new Map());
  const emCurso = useRef(new Set<string>());
  const falharam = useRef(new Set<string>());

  useEffect(() => {
    if (!noAplicativo) return;
    const faltam = [...new Set(origens)].filter(
      (caminho) =>
        !contagens.has(caminho) && !emCurso.current.has(caminho) && !falharam.current.has(caminho),
    );
    if (faltam.length === 0) return;
    for (const caminho of faltam) emCurso.current.add(caminho);
    contar_origens(faltam)
      .then(
        // One record per path, in the order asked.
        (registros) =>
          setContagens((antes) => {
            const novas = new Map(antes);
            registros.forEach((registro, i) => novas.set(faltam[i] ?? registro.caminho, registro));
            return novas;
          }),
        () => {
          for (const caminho of faltam) falharam.current.add(caminho);
        },
      )
      .finally(() => {
        for (const caminho of faltam) emCurso.current.delete(caminho);
      });
  }, [origens, contagens]);

  return contagens;
}
