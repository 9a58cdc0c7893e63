// The pieces the frame hosts that other parts of the page provide, one line each.

// The page copy's views.
export { TelaCopiando } from '../telas/progresso/TelaCopiando';
export { TelaConcluido } from '../telas/relatorio/TelaConcluido';
export { JanelaMini } from '../telas/mini/JanelaMini';
export { SubtituloCopia } from '../telas/progresso/SubtituloCopia';

// The modals over every screen, and the quit request the layout holds for the confirmation.
export { ModalSobre } from '../telas/sobre/ModalSobre';
export { AvisoInterrompida } from '../telas/avisos/AvisoInterrompida';
export { ConfirmarSaida } from '../telas/avisos/ConfirmarSaida';
export { usePedidoSair } from '../telas/avisos/usePedidoSair';

// The title bar's update button, driven by the updater's store.
export { BotaoAtualizarAgora } from './BotaoAtualizarAgora';

// Page-wide hooks the layout runs once.
export { useTestesAutomaticos } from '../estado/useTestesAutomaticos';
export { useIntegracao } from '../telas/configuracoes/useIntegracao';
