import { useContext } from 'react';
import { ContextoEstado, type ValorEstado } from './contextos';

export function useEstado(): ValorEstado {
  const valor = useContext(ContextoEstado);
  if (!valor) throw new Error('useEstado fora do ProvedorEstado');
  return valor;
}
