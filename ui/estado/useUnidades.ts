import { useCallback, useEffect, useState } from 'react';
import { listar_unidades } from '../ponte/comandos';
import type { UnidadeDto } from '../ponte/tipos';
import { noAplicativo } from '../ponte';

// The drive list as the screen read it when it was mounted; `atualizar` reads it again. A failed
// read keeps the list as it was.
export function useUnidades(): {
  unidades: UnidadeDto[];
  carregando: boolean;
  atualizar: () => void;
} {
  const [unidades, definirUnidades] = useState<UnidadeDto[]>([]);
  const [carregando, definirCarregando] = useState(true);
  const atualizar = useCallback(() => {
    if (!noAplicativo) {
      definirCarregando(false);
      return;
    }
    definirCarregando(true);
    listar_unidades()
      .then(definirUnidades, () => {})
      .finally(() => definirCarregando(false));
  }, []);
  useEffect(atualizar, [atualizar]);
  return { unidades, carregando, atualizar };
}
