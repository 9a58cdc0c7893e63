import type { ComponentType } from 'react';
import { EmConstrucao } from './EmConstrucao';

// The pieces the frame hosts that other parts of the page provide, one line each; each line
// gives way to an export of the real piece from its own folder.
const nada = () => null;

// The page copy's views.
export const TelaCopiando: ComponentType = EmConstrucao;
export const TelaConcluido: ComponentType = EmConstrucao;
export const JanelaMini: ComponentType = EmConstrucao;
export const SubtituloCopia: ComponentType = nada;

// The modals over every screen. ConfirmarSaida reads the quit request with usePedidoSair.
export { ModalSobre } from '../telas/sobre/ModalSobre';
export const AvisoInterrompida: ComponentType = nada;
export const ConfirmarSaida: ComponentType = nada;

// The title bar's update button, driven by the updater's store.
export { BotaoAtualizarAgora } from './BotaoAtualizarAgora';

// Page-wide hooks the layout runs once.
export const useTestesAutomaticos = (): void => {};
export const useIntegracao = (): void => {};
