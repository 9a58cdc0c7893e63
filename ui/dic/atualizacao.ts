import type { Tabela } from './tabela';

const tabela: Tabela = {
  en: {},
  es: {},
};

export default tabela;
