// The shell's own services, reached through the same bridge under "plugin:<group>|<command>"
// names. Over the loopback transport the shell answers dialogs, the clipboard and notifications
// with null.

import { invoke, listen } from './transporte';

export interface FiltroArquivos {
  name: string;
  extensions: string[];
}

export interface OpcoesAbrir {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
  filters?: FiltroArquivos[];
}

export interface OpcoesSalvar {
  title?: string;
  defaultPath?: string;
  filters?: FiltroArquivos[];
}

// null when the user cancels; a list when `multiple` was asked.
export const dialogo = {
  abrir: (opcoes: OpcoesAbrir) =>
    invoke<string | string[] | null>('plugin:dialog|open', { ...opcoes }),
  salvar: (opcoes: OpcoesSalvar) => invoke<string | null>('plugin:dialog|save', { ...opcoes }),
};

export const areaTransferencia = {
  lerTexto: () => invoke<string | null>('plugin:clipboard-manager|read_text'),
  escreverTexto: (text: string) => invoke<null>('plugin:clipboard-manager|write_text', { text }),
};

export const abridor = {
  abrirEndereco: (url: string) => invoke<null>('plugin:opener|open_url', { url }),
  mostrarNaPasta: (path: string) => invoke<null>('plugin:opener|reveal_item_in_dir', { path }),
};

export const notificacao = {
  permitida: () => invoke<boolean | null>('plugin:notification|is_permission_granted'),
  // "granted", "denied" or "default"
  pedirPermissao: () => invoke<string | null>('plugin:notification|request_permission'),
  mostrar: (title: string, body: string) =>
    invoke<null>('plugin:notification|notify', { title, body }),
};

export const aplicativo = {
  versao: () => invoke<string | null>('plugin:app|version'),
  // The folder of the program's state files; rejected with the reason when it cannot be had.
  pastaDados: () => invoke<string>('plugin:path|app_data_dir'),
};

export type EstadoAtalho = 'Pressed' | 'Released';

interface AtalhoAcionado {
  shortcut: string;
  state: EstadoAtalho;
}

// The shell sends "plugin:global-shortcut|triggered" {"shortcut", "state"} for every registered
// combination; one subscription serves them all.
const acoesDosAtalhos = new Map<string, (estado: EstadoAtalho) => void>();
let assinaturaAtalhos: Promise<() => void> | null = null;

function assinarAtalhos(): Promise<() => void> {
  if (!assinaturaAtalhos) {
    assinaturaAtalhos = listen<AtalhoAcionado>('plugin:global-shortcut|triggered', (acionado) => {
      acoesDosAtalhos.get(acionado.shortcut)?.(acionado.state);
    });
    assinaturaAtalhos.catch(() => {
      assinaturaAtalhos = null;
    });
  }
  return assinaturaAtalhos;
}

export const atalhosGlobais = {
  // A refused combination leaves the handler of one registered before in place: the shell
  // refuses a combination it holds already.
  async registrar(shortcut: string, aoAcionar: (estado: EstadoAtalho) => void): Promise<void> {
    await assinarAtalhos();
    await invoke<null>('plugin:global-shortcut|register', { shortcut });
    acoesDosAtalhos.set(shortcut, aoAcionar);
  },
  async cancelarTodos(): Promise<void> {
    acoesDosAtalhos.clear();
    await invoke<null>('plugin:global-shortcut|unregister_all');
  },
};

export interface AtualizacaoEncontrada {
  version: string;
  body: string | null;
}

export type ProgressoDownload =
  | { event: 'Started'; contentLength: number | null }
  | { event: 'Progress'; chunkLength: number }
  | { event: 'Finished' };

// The shell holds the update found by the last check; download and install act on it.
export const atualizador = {
  procurar: (headers: Record<string, string>) =>
    invoke<AtualizacaoEncontrada | null>('plugin:updater|check', { headers }),
  async baixar(aoProgredir: (progresso: ProgressoDownload) => void): Promise<void> {
    const cancelar = await listen<ProgressoDownload>('plugin:updater|progress', aoProgredir);
    try {
      await invoke<null>('plugin:updater|download');
    } finally {
      cancelar();
    }
  },
  instalar: () => invoke<null>('plugin:updater|install'),
  // One page of the release server's notes, read by the shell; null when it had none.
  notas: (page: number) => invoke<unknown>('plugin:updater|release_notes', { page }),
};
