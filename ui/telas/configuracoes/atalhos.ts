// The four global shortcuts' actions, reading a combination off a key press, and showing one.

import { traduzir } from '../../base/idioma';

export type AcaoAtalho = 'novaCopia' | 'colar' | 'janela' | 'pausar';

export interface DescricaoAtalho {
  acao: AcaoAtalho;
  titulo: string;
  descricao: string;
}

export const acoesAtalho: readonly DescricaoAtalho[] = [
  {
    acao: 'novaCopia',
    titulo: 'Nova cópia com a seleção',
    descricao: 'Usa os itens selecionados no Explorer como origem.',
  },
  {
    acao: 'colar',
    titulo: 'Colar com Velkora',
    descricao: 'Arquivos copiados (Ctrl+C) viram a origem, e a pasta aberta no Explorer o destino.',
  },
  { acao: 'janela', titulo: 'Mostrar ou ocultar janela', descricao: 'Alterna a janela principal.' },
  {
    acao: 'pausar',
    titulo: 'Pausar ou retomar tudo',
    descricao: 'Afeta a cópia em andamento e todas as tarefas da fila.',
  },
];

export type TeclaPressionada = Pick<
  KeyboardEvent,
  'code' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'
>;

// The key by its physical code, so the layout does not matter. Function keys stop at F24: the
// shell has no key above it to grab.
function tecla(codigo: string): string | null {
  const letraOuDigito = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(codigo);
  if (letraOuDigito) return letraOuDigito[1] ?? letraOuDigito[2];
  if (/^F(?:[1-9]|1[0-9]|2[0-4])$/.test(codigo)) return codigo;
  return codigo === 'Space' ? 'Space' : null;
}

// The combination the press gives, in the shell's form ("Ctrl+Alt+P"); null when it gives none
// or holds neither Ctrl nor Alt.
export function capturarAtalho(evento: TeclaPressionada): string | null {
  const chave = tecla(evento.code);
  if (chave === null || !(evento.ctrlKey || evento.altKey)) return null;
  const partes = [
    evento.ctrlKey && 'Ctrl',
    evento.altKey && 'Alt',
    evento.shiftKey && 'Shift',
    evento.metaKey && 'Super',
  ].filter((parte): parte is string => parte !== false);
  return [...partes, chave].join('+');
}

export function exibirAtalho(atalho: string): string {
  return atalho
    .split('+')
    .map((parte) => (parte === 'Space' ? traduzir('Espaço') : parte))
    .join(' + ');
}
