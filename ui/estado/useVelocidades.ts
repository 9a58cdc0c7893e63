import { useEffect } from 'react';
import { useLoja } from './loja';
import { carregarVelocidades, velocidades, type EstadoVelocidades } from './velocidades';

export function useVelocidades(): EstadoVelocidades {
  const estado = useLoja(velocidades);
  useEffect(() => {
    void carregarVelocidades();
  }, []);
  return estado;
}
