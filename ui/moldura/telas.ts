import type { ComponentType } from 'react';
import type { Tela } from '../estado';
import { TelaNovaCopia } from '../telas/novaCopia/TelaNovaCopia';
import { TelaUnidades } from '../telas/unidades/TelaUnidades';
import { EmConstrucao } from './EmConstrucao';

// The screen the content area shows for each id, one line per screen. `copiando` and
// `concluido` are laid out by Estrutura itself; an id missing here leaves the area empty.
export const telas: Partial<Record<Tela, ComponentType>> = {
  'nova-copia': TelaNovaCopia,
  unidades: TelaUnidades,
  projetos: EmConstrucao,
  projeto: EmConstrucao,
  fila: EmConstrucao,
  configuracoes: EmConstrucao,
};
