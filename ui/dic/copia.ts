import type { Tabela } from './tabela';

const tabela: Tabela = {
  en: {
    '{nome} e mais {n}': '{nome} and {n} more',
  },
  es: {
    '{nome} e mais {n}': '{nome} y {n} más',
  },
};

export default tabela;
