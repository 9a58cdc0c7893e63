// The clipboard: in the desktop window through the shell's service, elsewhere (a browser, the
// loopback transport, whose shell answers the clipboard with nothing) through the browser's own.
// A failed write rejects, so that a caller never acts as if the text were on the clipboard.

import { areaTransferencia } from '../ponte/servicos';
import { naJanela } from '../ponte/transporte';

export async function lerAreaTransferencia(): Promise<string> {
  if (naJanela) return (await areaTransferencia.lerTexto()) ?? '';
  return navigator.clipboard.readText();
}

export async function escreverAreaTransferencia(texto: string): Promise<void> {
  if (naJanela) {
    await areaTransferencia.escreverTexto(texto);
    return;
  }
  await navigator.clipboard.writeText(texto);
}
