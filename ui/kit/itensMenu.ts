export interface AcaoMenu {
  rotulo: string;
  icone?: string;
  // The shortcut text shown at the right.
  atalho?: string;
  desabilitado?: boolean;
  perigo?: boolean;
  aoClicar: () => void;
}

export interface SeparadorMenu {
  separador: true;
}

export type ItemMenu = AcaoMenu | SeparadorMenu;

export const separador: SeparadorMenu = { separador: true };

export const ehSeparador = (item: ItemMenu): item is SeparadorMenu => 'separador' in item;
