// One thin wrapper per backend command and per backend event. Each command resolves with the
// backend's reply and rejects with its error text, unchanged. `janela_pronta` has no wrapper:
// the readiness handshake and the boot script call it directly.

import { invoke, listen } from './transporte';
import type {
  Conflito,
  Diario,
  EstadoExplorer,
  EventoProgresso,
  Execucao,
  LinhaFila,
  LoteOrigens,
  PedidoCopia,
  Projeto,
  Relatorio,
  ResumoOrigem,
  UnidadeDto,
  VelocidadeDto,
} from './tipos';

export const criar_pasta = (caminho: string) => invoke<null>('criar_pasta', { caminho });
export const iniciar_copia = (pedido: PedidoCopia) => invoke<number>('iniciar_copia', { pedido });
export const pausar_copia = (id: number) => invoke<null>('pausar_copia', { id });
export const adicionar_a_fila = (
  pedido: PedidoCopia,
  nome: string,
  bytesTotal: number,
  arquivosTotal: number,
) => invoke<number>('adicionar_a_fila', { pedido, nome, bytesTotal, arquivosTotal });
export const tarefas_interrompidas = () => invoke<Diario[]>('tarefas_interrompidas');
export const tomar_origens_pendentes = () => invoke<LoteOrigens[]>('tomar_origens_pendentes');
export const tomar_projeto_pendente = () => invoke<string | null>('tomar_projeto_pendente');

export const retomar_copia = (id: number) => invoke<null>('retomar_copia', { id });
export const cancelar_copia = (id: number) => invoke<null>('cancelar_copia', { id });
export const descartar_copia = (id: number) => invoke<null>('descartar_copia', { id });
export const conflitos_pendentes = (id: number) =>
  invoke<Conflito[]>('conflitos_pendentes', { id });
export const resolver_conflitos = (id: number, destinos: string[], acao: string) =>
  invoke<Relatorio | null>('resolver_conflitos', { id, destinos, acao });
export const tentar_de_novo = (id: number, origem: string, destino: string) =>
  invoke<Relatorio>('tentar_de_novo', { id, origem, destino });
export const exportar_relatorio = (id: number, caminho: string) =>
  invoke<null>('exportar_relatorio', { id, caminho });
export const acao_energia = (acao: string) => invoke<null>('acao_energia', { acao });
export const contar_origens = (caminhos: string[]) =>
  invoke<ResumoOrigem[]>('contar_origens', { caminhos });
export const copias_rodando = () => invoke<number>('copias_rodando');
export const listar_fila = () => invoke<LinhaFila[]>('listar_fila');
export const reordenar_fila = (ids: number[]) => invoke<null>('reordenar_fila', { ids });
export const pausar_tarefa = (id: number, pausar: boolean) =>
  invoke<null>('pausar_tarefa', { id, pausar });
export const pausar_tudo = (pausar: boolean) => invoke<null>('pausar_tudo', { pausar });
export const remover_da_fila = (id: number) => invoke<null>('remover_da_fila', { id });
export const limpar_concluidas = () => invoke<null>('limpar_concluidas');
export const retomar_tarefa = (id: string) => invoke<number>('retomar_tarefa', { id });
export const descartar_tarefa = (id: string) => invoke<null>('descartar_tarefa', { id });
export const sair_app = () => invoke<null>('sair_app');

export const alternar_janela = () => invoke<null>('alternar_janela');
export const aplicar_integracao = (
  menu: boolean,
  bandeja: boolean,
  iniciarWindows: boolean,
  idioma: string,
) => invoke<null>('aplicar_integracao', { menu, bandeja, iniciarWindows, idioma });
export const estado_explorer = () => invoke<EstadoExplorer>('estado_explorer');
export const listar_unidades = () => invoke<UnidadeDto[]>('listar_unidades');
export const testar_unidade = (raiz: string, serie: string) =>
  invoke<VelocidadeDto>('testar_unidade', { raiz, serie });
export const velocidades_salvas = () => invoke<Record<string, VelocidadeDto>>('velocidades_salvas');

export const listar_projetos = () => invoke<Projeto[]>('listar_projetos');
export const salvar_projeto = (projeto: Projeto) => invoke<Projeto>('salvar_projeto', { projeto });
export const excluir_projeto = (id: string) => invoke<null>('excluir_projeto', { id });
export const duplicar_projeto = (id: string) => invoke<Projeto>('duplicar_projeto', { id });
// The backend stamps the time itself; a `quandoMs` of the caller still wins.
export const registrar_execucao = (id: string, execucao: Partial<Execucao>) =>
  invoke<null>('registrar_execucao', { id, execucao: { quandoMs: 0, ...execucao } });
export const exportar_projeto = (id: string, caminho: string) =>
  invoke<null>('exportar_projeto', { id, caminho });
export const importar_projeto = (caminho: string) =>
  invoke<Projeto>('importar_projeto', { caminho });
export const criar_atalho = (id: string) => invoke<string>('criar_atalho', { id });

type Cancelar = Promise<() => void>;

const comDados =
  <T>(evento: string) =>
  (aoReceber: (dados: T) => void): Cancelar =>
    listen<T>(evento, aoReceber);

const semDados =
  (evento: string) =>
  (aoReceber: () => void): Cancelar =>
    listen(evento, () => aoReceber());

export const ouvirCopiaProgresso = comDados<EventoProgresso>('copia-progresso');
export const ouvirCopiaConcluida = comDados<Relatorio>('copia-concluida');
export const ouvirFilaMudou = semDados('fila-mudou');
export const ouvirAdicionarOrigens = comDados<LoteOrigens>('adicionar-origens');
export const ouvirExecutarProjeto = comDados<string>('executar-projeto');
export const ouvirJanelaReaberta = semDados('janela-reaberta');
export const ouvirExpandirMini = semDados('expandir-mini');
export const ouvirAtalho = comDados<string>('atalho');
export const ouvirPedirSair = semDados('pedir-sair');
