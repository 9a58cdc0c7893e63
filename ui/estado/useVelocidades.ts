import { useEffect, useSyncExternalStore } from 'react';
import {
  assinarVelocidades,
  carregarVelocidades,
  estadoVelocidades,
  type EstadoVelocidades,
} from './velocidades';

export function useVelocidades(): EstadoVelocidades {
  const estado = useSyncExternalStore(assinarVelocidades, estadoVelocidades);
  useEffect(() => {
    void carregarVelocidades();
  }, []);
  return estado;
}
