import { atualizacao, type EstadoAtualizacao } from './atualizacao';
import { useLoja } from './loja';

export function useAtualizacao(): EstadoAtualizacao {
  return useLoja(atualizacao);
}
