// The current window's operations, under the shell's "plugin:window|…" names. Sizes and
// positions sent are tagged with their unit: {"unit": "logical" | "physical", …}; those the
// shell answers (inner_size, outer_position, current_monitor) are in physical pixels.

import { invoke, naJanela, noAplicativo } from './transporte';

export interface Tamanho {
  width: number;
  height: number;
}

export interface Posicao {
  x: number;
  y: number;
}

export interface Monitor {
  scaleFactor: number;
  workArea: { position: Posicao; size: Tamanho };
}

type Unidade = 'logical' | 'physical';

const janela = <T = null>(comando: string, args?: Record<string, unknown>) =>
  invoke<T>('plugin:window|' + comando, args);

export const janelaAtual = {
  minimizar: () => janela('minimize'),
  maximizar: () => janela('maximize'),
  desmaximizar: () => janela('unmaximize'),
  alternarMaximizar: () => janela('toggle_maximize'),
  estaMaximizada: () => janela<boolean | null>('is_maximized'),
  fechar: () => janela('close'),
  mostrar: () => janela('show'),
  esconder: () => janela('hide'),
  desminimizar: () => janela('unminimize'),
  focar: () => janela('set_focus'),
  centralizar: () => janela('center'),
  tamanhoInterno: () => janela<Tamanho | null>('inner_size'),
  posicaoExterna: () => janela<Posicao | null>('outer_position'),
  definirTamanho: (unit: Unidade, tamanho: Tamanho) =>
    janela('set_size', { size: { unit, ...tamanho } }),
  definirPosicao: (unit: Unidade, posicao: Posicao) =>
    janela('set_position', { position: { unit, ...posicao } }),
  definirTamanhoMinimo: (tamanho: Tamanho | null) =>
    janela('set_min_size', { size: tamanho && { unit: 'logical', ...tamanho } }),
  definirRedimensionavel: (value: boolean) => janela('set_resizable', { value }),
  definirSempreNoTopo: (value: boolean) => janela('set_always_on_top', { value }),
  monitorAtual: () => janela<Monitor | null>('current_monitor'),
  definirCorFundo: (color: string) => janela('set_background_color', { color }),
  iniciarArrasto: () => janela('start_dragging'),
};

export const tamanhoMini = { largura: 380, altura: 150, margem: 16 } as const;
export const tamanhoMinimo = { largura: 900, altura: 600 } as const;
export const tamanhoPadrao = { largura: 1040, altura: 680 } as const;

export interface GeometriaSalva {
  pos: Posicao;
  tam: Tamanho;
  maximizada: boolean;
}

let geometriaSalva: GeometriaSalva | null = null;

export function aplicarCorFundo(variavel = '--fundo'): void {
  if (!noAplicativo) return;
  const cor = getComputedStyle(document.documentElement).getPropertyValue(variavel).trim();
  if (/^#[0-9a-fA-F]{6}$/.test(cor)) janelaAtual.definirCorFundo(cor).catch(() => {});
}

export function minimizar(): void {
  if (noAplicativo) janelaAtual.minimizar().catch(() => {});
}

export function alternarMaximizar(): void {
  if (noAplicativo) janelaAtual.alternarMaximizar().catch(() => {});
}

// The backend decides between hiding in the tray and quitting.
export function fecharJanela(): void {
  if (noAplicativo) janelaAtual.fechar().catch(() => {});
  else window.close();
}

export function observarMaximizada(aoMudar: (maximizada: boolean) => void): () => void {
  if (!noAplicativo) return () => {};
  let ativo = true;
  const ler = () => {
    janelaAtual
      .estaMaximizada()
      .then((maximizada) => {
        if (!ativo) return;
        document.documentElement.classList.toggle('maximized', maximizada === true);
        aoMudar(maximizada === true);
      })
      .catch(() => {});
  };
  ler();
  window.addEventListener('resize', ler);
  return () => {
    ativo = false;
    window.removeEventListener('resize', ler);
  };
}

export async function entrarMini(): Promise<void> {
  if (!naJanela) return;
  try {
    const maximizada = (await janelaAtual.estaMaximizada()) === true;
    if (maximizada) await janelaAtual.desmaximizar();
    const [pos, tam] = await Promise.all([
      janelaAtual.posicaoExterna(),
      janelaAtual.tamanhoInterno(),
    ]);
    geometriaSalva = pos && tam ? { pos, tam, maximizada } : null;
    await janelaAtual.definirTamanhoMinimo(null);
    await janelaAtual.definirRedimensionavel(false);
    await janelaAtual.definirTamanho('logical', {
      width: tamanhoMini.largura,
      height: tamanhoMini.altura,
    });
    const monitor = await janelaAtual.monitorAtual();
    if (monitor) {
      const s = monitor.scaleFactor;
      const area = monitor.workArea;
      await janelaAtual.definirPosicao('physical', {
        x:
          area.position.x +
          area.size.width -
          Math.round((tamanhoMini.largura + tamanhoMini.margem) * s),
        y:
          area.position.y +
          area.size.height -
          Math.round((tamanhoMini.altura + tamanhoMini.margem) * s),
      });
    }
    await janelaAtual.definirSempreNoTopo(true);
  } catch {
    // The window keeps whatever state it reached; nothing is reported.
  }
}

export async function sairMini(): Promise<void> {
  if (!naJanela) return;
  try {
    await janelaAtual.definirSempreNoTopo(false);
    await janelaAtual.definirRedimensionavel(true);
    await janelaAtual.definirTamanhoMinimo({
      width: tamanhoMinimo.largura,
      height: tamanhoMinimo.altura,
    });
    const salva = geometriaSalva;
    if (salva) {
      await janelaAtual.definirTamanho('physical', salva.tam);
      await janelaAtual.definirPosicao('physical', salva.pos);
      if (salva.maximizada) await janelaAtual.maximizar();
    } else {
      await janelaAtual.definirTamanho('logical', {
        width: tamanhoPadrao.largura,
        height: tamanhoPadrao.altura,
      });
      await janelaAtual.centralizar();
    }
    geometriaSalva = null;
    await janelaAtual.focar();
  } catch {
    // As above: window functions report nothing.
  }
}
