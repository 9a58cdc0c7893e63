// The page's widget kit: icons, the brand mark, the widgets, the list-screen frame, the settings
// row, the right-click menus with the clipboard, placeholder interpolation and the stack of
// floating layers. It imports nothing of the page's state.

export { Abas, type Aba, type PropsAbas } from './Abas';
export { escreverAreaTransferencia, lerAreaTransferencia } from './areaTransferencia';
export { BarraProgresso, type PropsBarraProgresso, type VarianteProgresso } from './BarraProgresso';
export { Botao, type PropsBotao, type TamanhoBotao, type VarianteBotao } from './Botao';
export { BotaoIcone, type PropsBotaoIcone } from './BotaoIcone';
export {
  abrirCamada,
  criarCamada,
  haCamadasAbertas,
  haDialogoAberto,
  noTopo,
  type Camada,
  type ManipuladoresCamada,
} from './camadas';
export { Chip, type PropsChip } from './Chip';
export { Contador, type PropsContador } from './Contador';
export { ContextoCamada } from './ContextoCamada';
export { Esqueleto, type PropsEsqueleto } from './Esqueleto';
export { focaveis } from './focaveis';
export { Icone, type PropsIcone } from './Icone';
export { mapaIcones, type NomeIcone } from './icones';
export { iconesModal, type TipoModal } from './iconesModal';
export { IndicadorCarregando, type PropsIndicadorCarregando } from './IndicadorCarregando';
export { Interruptor, type PropsInterruptor } from './Interruptor';
export { interpolar, traduzirJsx } from './interpolar';
export { itensEdicao, type CampoTexto } from './itensEdicao';
export {
  ehSeparador,
  separador,
  type AcaoMenu,
  type ItemMenu,
  type SeparadorMenu,
} from './itensMenu';
export { juntarClasses } from './juntarClasses';
export { LinhaConfig, type PropsLinhaConfig } from './LinhaConfig';
export { Marca, type PropsMarca } from './Marca';
export { MenuContexto, type PropsMenuContexto } from './MenuContexto';
export { MenuContextoGlobal } from './MenuContextoGlobal';
export { Metrica, type PropsMetrica } from './Metrica';
export { FOCO_INICIAL, Modal, type PropsModal } from './Modal';
export { Pagina, type PropsPagina } from './Pagina';
export { Segmentado, type OpcaoSegmentado, type PropsSegmentado } from './Segmentado';
export { Selecao, type OpcaoSelecao, type PropsSelecao } from './Selecao';
export { Selo, type PropsSelo, type TipoSelo } from './Selo';
export { SeloNovo } from './SeloNovo';
export { useCamada } from './useCamada';
