export type TipoModal = 'confirmacao' | 'alerta' | 'erro' | 'destrutivo' | 'info' | 'ambar';

export const iconesModal: Readonly<Record<TipoModal, string>> = {
  confirmacao: 'info',
  alerta: 'alerta',
  erro: 'erro',
  destrutivo: 'excluir',
  info: 'info',
  ambar: 'rapido',
};
