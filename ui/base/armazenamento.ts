// The page's local storage. A storage that refuses to be read (disabled, or a web view that keeps
// nothing) reads as empty, so every setting falls back to its default.

export function lerArmazenado(chave: string): string | null {
  try {
    return window.localStorage.getItem(chave);
  } catch {
    return null;
  }
}

export function gravarArmazenado(chave: string, valor: string): void {
  window.localStorage.setItem(chave, valor);
}
