import { useCallback, useEffect, useState } from 'react';
import { gravarArmazenado, lerArmazenado } from '../base/armazenamento';

const CHAVE_VISTAS = 'velkora.novidadesVistas';

// Whether the news of this version are still unseen. The version is null until the program has
// told it: nothing is flagged then, and a "seen" asked for meanwhile is stored once it is known,
// so a stand-in version never lands in storage.
export function useNovidades(versao: string | null): {
  temNovidade: boolean;
  marcarVista: () => void;
} {
  const [vista, setVista] = useState(() => lerArmazenado(CHAVE_VISTAS));
  const [marcarQuandoSouber, setMarcarQuandoSouber] = useState(false);

  const gravar = useCallback((conhecida: string) => {
    try {
      gravarArmazenado(CHAVE_VISTAS, conhecida);
    } catch {
      // A storage that keeps nothing: the badge goes for this page load only.
    }
    setVista(conhecida);
  }, []);

  useEffect(() => {
    if (!marcarQuandoSouber || versao === null) return;
    setMarcarQuandoSouber(false);
    gravar(versao);
  }, [marcarQuandoSouber, versao, gravar]);

  const marcarVista = useCallback(() => {
    if (versao === null) setMarcarQuandoSouber(true);
    else gravar(versao);
  }, [versao, gravar]);

  return { temNovidade: versao !== null && vista !== versao, marcarVista };
}
