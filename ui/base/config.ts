// Interface settings, kept only in local storage under `velkora.config` and always read merged
// over the defaults; every write stores the whole merged object and tells the page.

import { useEffect, useState } from 'react';
import type { Algoritmo, PedidoCopia } from '../ponte/tipos';
import { gravarArmazenado, lerArmazenado } from './armazenamento';

export interface Config {
  modoDiscreto: boolean;
  modoCompacto: boolean;
  bloco: number | null;
  paralelos: number | null;
  semCache: boolean;
  limiteVelocidade: number | null;
  copiarPermissoes: boolean;
  verificarPadrao: boolean;
  algoritmo: Algoritmo;
  relerDoDisco: boolean;
  repetirDivergencia: boolean;
  ignorarSistema: boolean;
  ignorarOcultosPadrao: boolean;
  padroes: string;
  tamanhoMaximo: number | null;
  copiarPastasVazias: boolean;
  seguirLinks: boolean;
  menuContexto: boolean;
  bandeja: boolean;
  iniciarComWindows: boolean;
  atalhosGlobais: boolean;
  // action to key combination, in the order the shortcuts are registered
  atalhos: Readonly<Record<string, string>>;
  notificarAoConcluir: boolean;
}

export const CHAVE_CONFIG = 'velkora.config';
export const EVENTO_CONFIG = 'velkora-config';

export const configPadrao: Readonly<Config> = Object.freeze({
  modoDiscreto: false,
  modoCompacto: false,
  bloco: null,
  paralelos: null,
  semCache: true,
  limiteVelocidade: null,
  copiarPermissoes: false,
  verificarPadrao: false,
  algoritmo: 'xxh3',
  relerDoDisco: false,
  repetirDivergencia: true,
  ignorarSistema: true,
  ignorarOcultosPadrao: false,
  padroes: '',
  tamanhoMaximo: null,
  copiarPastasVazias: true,
  seguirLinks: false,
  menuContexto: false,
  bandeja: true,
  iniciarComWindows: false,
  atalhosGlobais: false,
  atalhos: Object.freeze({
    novaCopia: 'Ctrl+Shift+C',
    colar: 'Ctrl+Shift+V',
    janela: 'Ctrl+Shift+Space',
    pausar: 'Ctrl+Alt+P',
  }),
  notificarAoConcluir: true,
});

export const arquivosDeSistema: readonly string[] = Object.freeze([
  'Thumbs.db',
  'desktop.ini',
  '$RECYCLE.BIN',
  'System Volume Information',
]);

// Key by key: a stored key wins; `atalhos` is replaced whole.
export function lerConfig(): Config {
  const texto = lerArmazenado(CHAVE_CONFIG);
  if (texto === null) return { ...configPadrao };
  let guardado: unknown;
  try {
    guardado = JSON.parse(texto);
  } catch {
    return { ...configPadrao };
  }
  if (guardado === null || typeof guardado !== 'object' || Array.isArray(guardado)) {
    return { ...configPadrao };
  }
  return { ...configPadrao, ...(guardado as Partial<Config>) };
}

function gravar(config: Config): void {
  gravarArmazenado(CHAVE_CONFIG, JSON.stringify(config));
  window.dispatchEvent(new Event(EVENTO_CONFIG));
}

export function salvarConfig(parcial: Partial<Config>): void {
  gravar({ ...lerConfig(), ...parcial });
}

export function restaurarPadroes(): void {
  gravar({ ...configPadrao });
}

export function useConfig(): { config: Config; salvarConfig: typeof salvarConfig } {
  const [config, definirConfig] = useState(lerConfig);
  useEffect(() => {
    const reler = () => definirConfig(lerConfig());
    window.addEventListener(EVENTO_CONFIG, reler);
    return () => window.removeEventListener(EVENTO_CONFIG, reler);
  }, []);
  return { config, salvarConfig };
}

export type OpcoesDoMotor = Pick<
  PedidoCopia,
  | 'discreto'
  | 'bloco'
  | 'paralelos'
  | 'semCache'
  | 'ignorarPadroes'
  | 'limiteVelocidade'
  | 'copiarPermissoes'
  | 'algoritmo'
  | 'relerDoDisco'
  | 'repetirDivergencia'
  | 'ignorarSistema'
  | 'tamanhoMaximo'
  | 'copiarPastasVazias'
  | 'seguirLinks'
>;

// The settings part of a copy request, read at the moment the request is built. Unset numeric
// settings are left out so that the backend picks its own.
export function opcoesDoMotor(ignorarPadroes: readonly string[]): OpcoesDoMotor {
  const c = lerConfig();
  const padroes = [
    ...ignorarPadroes,
    ...c.padroes
      .split(/[,;\r\n]/)
      .map((padrao) => padrao.trim())
      .filter((padrao) => padrao !== ''),
    ...(c.ignorarSistema ? arquivosDeSistema : []),
  ];
  const opcoes: OpcoesDoMotor = { discreto: c.modoDiscreto };
  if (c.bloco !== null) opcoes.bloco = c.bloco;
  if (c.paralelos !== null) opcoes.paralelos = c.paralelos;
  opcoes.semCache = c.semCache;
  opcoes.ignorarPadroes = padroes;
  if (c.limiteVelocidade !== null) opcoes.limiteVelocidade = c.limiteVelocidade;
  opcoes.copiarPermissoes = c.copiarPermissoes;
  opcoes.algoritmo = c.algoritmo;
  opcoes.relerDoDisco = c.relerDoDisco;
  opcoes.repetirDivergencia = c.repetirDivergencia;
  opcoes.ignorarSistema = c.ignorarSistema;
  if (c.tamanhoMaximo !== null) opcoes.tamanhoMaximo = c.tamanhoMaximo;
  opcoes.copiarPastasVazias = c.copiarPastasVazias;
  opcoes.seguirLinks = c.seguirLinks;
  return opcoes;
}
