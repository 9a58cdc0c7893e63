import type { Tela } from '../estado';

export interface ItemLateral {
  tela: Tela;
  rotulo: string;
  icone: string;
}

// The sidebar's screens, top to bottom.
export const itensLaterais: readonly ItemLateral[] = [
  { tela: 'nova-copia', rotulo: 'Nova cópia', icone: 'copiar' },
  { tela: 'projetos', rotulo: 'Projetos', icone: 'projetos' },
  { tela: 'fila', rotulo: 'Fila', icone: 'fila' },
  { tela: 'unidades', rotulo: 'Unidades', icone: 'unidades' },
  { tela: 'configuracoes', rotulo: 'Configurações', icone: 'configuracoes' },
];
