import type { ComponentType } from 'react';
import type { Tela } from '../estado';
import { EmConstrucao } from './EmConstrucao';

// The screen the content area shows for each id, one line per screen. `copiando` and
// `concluido` are laid out by Estrutura itself; an id missing here leaves the area empty.
export const telas: Partial<Record<Tela, ComponentType>> = {
  'nova-copia': EmConstrucao,
  unidades: EmConstrucao,
  projetos: EmConstrucao,
  projeto: EmConstrucao,
  fila: EmConstrucao,
  configuracoes: EmConstrucao,
};
