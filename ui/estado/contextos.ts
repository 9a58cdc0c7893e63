import { createContext } from 'react';
import type { Tema } from '../base/tema';
import type { ValorCopia } from './valorCopia';
import type { NucleoCopia } from './nucleoCopia';
import type { ModalGlobal, Tela } from './telas';

export interface ValorEstado {
  tela: Tela;
  // The screen now, for code outside React that must not wait for a render.
  lerTela: () => Tela;
  irPara: (tela: Tela) => void;
  tema: Tema;
  definirTema: (tema: Tema) => void;
  modal: ModalGlobal;
  abrirModal: (modal: ModalGlobal) => void;
}

export const ContextoEstado = createContext<ValorEstado | null>(null);
export const ContextoCopia = createContext<ValorCopia | null>(null);
// The copy state's own machinery, for the page-wide hooks that live beside it.
export const ContextoNucleo = createContext<NucleoCopia | null>(null);
