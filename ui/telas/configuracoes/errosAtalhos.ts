// The shortcuts' registration errors by action: written whole by each registration pass, read
// by the settings screen.

export type ErrosAtalhos = Readonly<Record<string, string>>;

let erros: ErrosAtalhos = {};
const ouvintes = new Set<() => void>();

export function lerErrosAtalhos(): ErrosAtalhos {
  return erros;
}

export function definirErrosAtalhos(novos: ErrosAtalhos): void {
  erros = novos;
  for (const ouvinte of ouvintes) ouvinte();
}

export function assinarErrosAtalhos(ouvinte: () => void): () => void {
  ouvintes.add(ouvinte);
  return () => ouvintes.delete(ouvinte);
}
