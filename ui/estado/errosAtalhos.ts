import { criarLoja } from './loja';

// The shortcuts' registration errors by action: written whole by each registration pass, read
// by the settings screen.
export type ErrosAtalhos = Readonly<Record<string, string>>;

export const errosAtalhos = criarLoja<ErrosAtalhos>({});
export const lerErrosAtalhos = errosAtalhos.ler;
export const definirErrosAtalhos = errosAtalhos.definir;
