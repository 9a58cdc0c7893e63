// The page has no URL routing: the current screen is this id alone.
export type Tela =
  | 'nova-copia'
  | 'projetos'
  | 'projeto'
  | 'fila'
  | 'unidades'
  | 'configuracoes'
  | 'copiando'
  | 'concluido';

export type ModalGlobal = 'sobre' | null;
