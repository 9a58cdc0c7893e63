import { useContext } from 'react';
import { ContextoCopia } from './contextos';
import type { ValorCopia } from './valorCopia';

export function useCopia(): ValorCopia {
  const valor = useContext(ContextoCopia);
  if (!valor) throw new Error('useCopia fora do ProvedorCopia');
  return valor;
}
