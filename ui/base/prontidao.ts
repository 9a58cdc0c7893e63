// The readiness handshake: the backend keeps the main window hidden until the page says its
// first screen is drawn at its final size, so the user never sees an empty or resizing window.

import { noAplicativo } from '../ponte';
import { aplicarCorFundo, janelaAtual } from '../ponte/janela';
import { invoke } from '../ponte/transporte';
import { marcarPlataforma } from './plataforma';

const esperar = (ms: number) => new Promise<void>((resolver) => setTimeout(resolver, ms));

// Until the web view's height matches the window's inner height (within 2 physical pixels), for
// at most 500 ms. A shell that cannot tell the size ends the wait at once.
export async function aguardarTamanhoEstavel(): Promise<void> {
  const inicio = Date.now();
  while (Date.now() - inicio < 500) {
    let tamanho;
    try {
      tamanho = await janelaAtual.tamanhoInterno();
    } catch {
      return;
    }
    if (!tamanho) return;
    if (Math.abs(window.innerHeight * window.devicePixelRatio - tamanho.height) <= 2) return;
    await esperar(16);
  }
}

export async function sinalizarJanelaPronta(): Promise<void> {
  if (!noAplicativo) return;
  try {
    await marcarPlataforma();
    aplicarCorFundo();
    await esperar(40);
    await aguardarTamanhoEstavel();
    await invoke('janela_pronta');
  } catch {
    try {
      await invoke('janela_pronta');
    } catch {
      await janelaAtual.mostrar().catch(() => {});
    }
  }
}
