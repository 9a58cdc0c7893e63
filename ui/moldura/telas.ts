import type { ComponentType } from 'react';
import type { Tela } from '../estado';
import { TelaConfiguracoes } from '../telas/configuracoes/TelaConfiguracoes';
import { TelaFila } from '../telas/fila/TelaFila';
import { TelaNovaCopia } from '../telas/novaCopia/TelaNovaCopia';
import { EditorProjeto } from '../telas/projetos/EditorProjeto';
import { TelaProjetos } from '../telas/projetos/TelaProjetos';
import { TelaUnidades } from '../telas/unidades/TelaUnidades';

// The screen the content area shows for each id, one line per screen. `copiando` and
// `concluido` are laid out by Estrutura itself; an id missing here leaves the area empty.
export const telas: Partial<Record<Tela, ComponentType>> = {
  'nova-copia': TelaNovaCopia,
  unidades: TelaUnidades,
  projetos: TelaProjetos,
  projeto: EditorProjeto,
  fila: TelaFila,
  configuracoes: TelaConfiguracoes,
};
