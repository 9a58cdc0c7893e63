// A text's lines at its line breaks, blank lines dropped.
export function dividirLinhas(texto: string): string[] {
  return texto.split(/\r?\n/).filter((linha) => linha.trim() !== '');
}
