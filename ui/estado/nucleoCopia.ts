// The page copy, kept outside React so that event handlers and late replies always see the
// latest values; it starts from the request being prepared (`RascunhoCopia`). `ProvedorCopia`
// renders the snapshots of both.
//
// Ordering rules, all of which come from replies and events arriving in any order:
// - A start is pending from its command until its reply; while any start is pending the page
//   copy counts as existing (`iniciando`), and events whose id is not known yet are kept and
//   replayed once a reply names their id. A start superseded by a later one has its copy
//   discarded when its reply comes; a rejected start never leaves a finished copy looking like
//   it runs again.
// - A reply is applied only while its id is still the page copy's; of the pending-conflict
//   questions only the latest counts; resolutions and retries run one after another.
// - Window-size transitions (mini mode) run one after another.
//
// To add page-copy state: a field in `EstadoDaCopia`, its value in the constructor, and a method
// here that calls `definir`; the provider passes every field and method through.

import type { Config } from '../base/config';
import { formatarInteiro, nomeDaCopia } from '../base/formatos';
import { traduzir } from '../base/idioma';
import {
  adicionar_a_fila,
  cancelar_copia,
  conflitos_pendentes,
  contar_origens,
  descartar_copia,
  iniciar_copia,
  listar_projetos,
  listar_unidades,
  ouvirCopiaConcluida,
  ouvirCopiaProgresso,
  pausar_copia,
  registrar_execucao,
  resolver_conflitos,
  retomar_copia,
  retomar_tarefa,
  tentar_de_novo,
} from '../ponte/comandos';
import type { Conflito, Diario, EventoProgresso, Projeto, Relatorio } from '../ponte/tipos';
import { criarLoja, mesclar, type Loja } from './loja';
import {
  juntarOrigens,
  origemDaRota,
  pedidoDoRascunho,
  rascunhoDoProjeto,
  somarArquivos,
  somarBytes,
  type Rascunho,
} from './rascunho';
import type { RascunhoCopia } from './rascunhoCopia';
import type { Tela } from './telas';
import type { AoConcluir, CopiaAtiva } from './tipos';
import { localizarCaminho, pontoDeMontagemEsperado } from './unidadeDoCaminho';

export type AcaoConflito = 'substituir' | 'manterAmbos' | 'substituirSeMaisNovo' | 'pular';

export interface EstadoDaCopia {
  idAtivo: number | null;
  // a start whose command has not replied yet; counts as a page copy
  iniciando: boolean;
  progresso: EventoProgresso | null;
  historico: number[];
  conflitos: Conflito[];
  relatorio: Relatorio | null;
  aoConcluir: AoConcluir;
  origemDaCopia: string;
  destinoDaCopia: string;
  ativa: CopiaAtiva | null;
  mini: boolean;
}

// What the copy state needs of the page around it; tests hand in their own.
export interface AmbienteCopia {
  lerTela(): Tela;
  irPara(tela: Tela): void;
  lerConfig(): Config;
  notificar(titulo: string, corpo: string): void;
  temFoco(): boolean;
  entrarMini(): Promise<void>;
  sairMini(): Promise<void>;
}

type EventoCopia =
  { tipo: 'progresso'; dados: EventoProgresso } | { tipo: 'concluida'; dados: Relatorio };

interface Partida {
  enviar: () => Promise<number>;
  ativa: CopiaAtiva;
  projeto: string | null;
  origens: readonly string[];
  destino: string;
  // what a start that went through does besides taking the id
  aoPartir: () => void;
}

const MAX_AMOSTRAS = 30;
// Events kept while a start is pending; the reply normally comes within one progress interval.
const MAX_ADIADOS = 500;

const numero = (valor: unknown) =>
  typeof valor === 'number' && Number.isFinite(valor) ? valor : 0;

const ignorar = () => {};

export class NucleoCopia {
  readonly loja: Loja<EstadoDaCopia>;
  private idPagina: number | null = null;
  private projetoDaCopia: string | null = null;
  private segundoAmostrado = 0;
  private contagemConflitos = 0;
  private unidadeAvisada: string | null = null;
  private ultimaPartida = 0;
  private readonly partidasPendentes = new Set<number>();
  private adiados: EventoCopia[] = [];
  private perguntaConflitos = 0;
  // Resolutions sent or waiting to be: only the last one's reply re-reads the list, so one
  // removed by the page for a later resolution does not come back in between.
  private resolucoes = 0;
  private filaOperacoes: Promise<unknown> = Promise.resolve();
  private filaMini: Promise<unknown> = Promise.resolve();
  private pendenteEmCurso = false;

  constructor(
    private readonly ambiente: AmbienteCopia,
    readonly rascunho: RascunhoCopia,
  ) {
    this.loja = criarLoja<EstadoDaCopia>({
      idAtivo: null,
      iniciando: false,
      progresso: null,
      historico: [],
      conflitos: [],
      relatorio: null,
      aoConcluir: 'nada',
      origemDaCopia: '',
      destinoDaCopia: '',
      ativa: null,
      mini: false,
    });
  }

  private get estado(): EstadoDaCopia {
    return this.loja.ler();
  }

  private definir(parcial: Partial<EstadoDaCopia>): void {
    mesclar(this.loja, parcial);
  }

  // Subscribes to the copy events; returns the function that stops listening.
  readonly ouvir = (): (() => void) => {
    const cancelamentos = [
      ouvirCopiaProgresso((dados) => this.receber({ tipo: 'progresso', dados })),
      ouvirCopiaConcluida((dados) => this.receber({ tipo: 'concluida', dados })),
    ];
    return () => {
      for (const cancelamento of cancelamentos) cancelamento.then((parar) => parar(), ignorar);
    };
  };

  // A page copy exists: one is followed (finished or not) or a start is pending.
  readonly existeCopia = (): boolean =>
    this.estado.idAtivo !== null || this.partidasPendentes.size > 0;

  readonly setAoConcluir = (aoConcluir: AoConcluir): void => {
    this.definir({ aoConcluir });
  };

  // --- starting ----------------------------------------------------------------------------

  private async partir(partida: Partida): Promise<boolean> {
    const ficha = ++this.ultimaPartida;
    const anterior = {
      id: this.idPagina,
      terminada: this.estado.relatorio !== null,
      projeto: this.projetoDaCopia,
    };
    if (anterior.id !== null) descartar_copia(anterior.id).catch(ignorar);
    this.idPagina = null;
    this.projetoDaCopia = null;
    this.segundoAmostrado = 0;
    this.contagemConflitos = 0;
    this.perguntaConflitos += 1;
    this.partidasPendentes.add(ficha);
    this.definir({
      iniciando: true,
      progresso: null,
      historico: [],
      conflitos: [],
      relatorio: null,
      origemDaCopia: origemDaRota(partida.origens),
      destinoDaCopia: partida.destino,
    });

    let id: number;
    try {
      id = await partida.enviar();
    } catch (erro) {
      this.partidasPendentes.delete(ficha);
      if (ficha === this.ultimaPartida) {
        if (anterior.id !== null && !anterior.terminada) {
          // The earlier copy still runs in the backend: keep following it.
          this.idPagina = anterior.id;
          this.projetoDaCopia = anterior.projeto;
          this.reproduzirAdiados();
        } else {
          this.definir({ idAtivo: null, ativa: null });
        }
      }
      this.fimDaPartida();
      throw erro;
    }

    this.partidasPendentes.delete(ficha);
    if (ficha !== this.ultimaPartida) {
      // A later start has taken the page copy's place.
      descartar_copia(id).catch(ignorar);
      this.fimDaPartida();
      return false;
    }
    this.idPagina = id;
    this.projetoDaCopia = partida.projeto;
    this.definir({ idAtivo: id, ativa: partida.ativa });
    partida.aoPartir();
    this.reproduzirAdiados();
    this.fimDaPartida();
    return true;
  }

  private fimDaPartida(): void {
    if (this.partidasPendentes.size > 0) return;
    this.adiados = [];
    this.definir({ iniciando: false });
  }

  private async iniciarRascunho(rascunho: Rascunho, projeto: string | null): Promise<void> {
    const destino = rascunho.destino;
    if (!destino || rascunho.origens.length === 0) return;
    const pedido = pedidoDoRascunho(rascunho, true);
    await this.partir({
      enviar: () => iniciar_copia(pedido),
      ativa: {
        nome: pedido.nome ?? '',
        totalBytes: pedido.bytesTotal ?? 0,
        totalArquivos: pedido.arquivosTotal ?? 0,
        modo: rascunho.modo,
        destino,
      },
      projeto,
      origens: pedido.origens,
      destino,
      aoPartir: () => {
        this.rascunho.esvaziar();
        this.ambiente.irPara('copiando');
        if (this.ambiente.lerConfig().modoCompacto) this.alternarMini(true).catch(ignorar);
      },
    });
  }

  readonly iniciar = (): Promise<void> => this.iniciarRascunho(this.rascunho.rascunho, null);

  readonly adicionarNaFila = async (): Promise<void> => {
    const rascunho = this.rascunho.rascunho;
    const destino = rascunho.destino;
    if (!destino || rascunho.origens.length === 0) return;
    const nome = nomeDaCopia(rascunho.origens);
    await adicionar_a_fila(
      pedidoDoRascunho(rascunho, false),
      nome,
      somarBytes(rascunho.origens),
      somarArquivos(rascunho.origens),
    );
    this.rascunho.esvaziar();
    this.ambiente.notificar(
      traduzir('Adicionado à fila'),
      traduzir('{nome} → {destino}. Começa assim que as unidades estiverem livres.', {
        nome,
        destino,
      }),
    );
    this.ambiente.irPara('fila');
  };

  readonly retomarInterrompida = async (item: Diario): Promise<void> => {
    const pedido = item.pedido;
    await this.partir({
      enviar: () => retomar_tarefa(item.id),
      ativa: {
        nome: pedido.nome ?? traduzir('Cópia retomada'),
        totalBytes: pedido.bytesTotal ?? 0,
        totalArquivos: pedido.arquivosTotal ?? 0,
        modo: pedido.modo,
        destino: pedido.destino,
      },
      projeto: null,
      origens: pedido.origens,
      destino: pedido.destino,
      aoPartir: () => this.ambiente.irPara('copiando'),
    });
  };

  // The destination's drive as the user should be told it is missing, or null when it is there
  // (or cannot be known, as for a network path).
  private async unidadeAusente(destino: string): Promise<string | null> {
    if (/^[A-Za-z]:\\/.test(destino)) {
      const raiz = destino.slice(0, 3).toUpperCase();
      const unidades = await listar_unidades();
      return unidades.some((u) => u.raiz.toUpperCase() === raiz) ? null : raiz.slice(0, 2);
    }
    if (pontoDeMontagemEsperado(destino) === null) return null;
    const local = localizarCaminho(await listar_unidades(), destino);
    return local.tipo === 'desconectada' ? local.pontoDeMontagem : null;
  }

  readonly executarProjeto = async (projeto: Projeto): Promise<string | null> => {
    const ausente = await this.unidadeAusente(projeto.destino);
    if (ausente !== null) {
      return traduzir(
        'A unidade {unidade} do destino não está conectada. Conecte-a e execute de novo.',
        { unidade: ausente },
      );
    }
    const resumo = projeto.origens.length > 0 ? await contar_origens([...projeto.origens]) : [];
    const origens = juntarOrigens([], resumo);
    if (origens.length === 0) {
      return traduzir('Nenhuma origem do projeto foi encontrada: {caminhos}', {
        caminhos: resumo.map((r) => r.caminho).join(', '),
      });
    }
    const rascunho = rascunhoDoProjeto(projeto, origens);
    this.rascunho.substituir(rascunho);
    await this.iniciarRascunho(rascunho, projeto.id);
    return null;
  };

  // A project asked for from outside (a second start, the command line): dropped while a page
  // copy exists, and while another such request is being handled.
  readonly executarPendente = async (id: string): Promise<void> => {
    if (this.existeCopia() || this.pendenteEmCurso) return;
    this.pendenteEmCurso = true;
    try {
      const projeto = (await listar_projetos()).find((p) => p.id === id);
      if (projeto && !this.existeCopia()) await this.executarProjeto(projeto);
    } catch {
      // Nobody asked on this page; there is no one to tell.
    } finally {
      this.pendenteEmCurso = false;
    }
  };

  // --- the running copy --------------------------------------------------------------------

  readonly pausar = (): void => {
    if (this.idPagina !== null) pausar_copia(this.idPagina).catch(ignorar);
  };

  readonly retomar = (): void => {
    if (this.idPagina !== null) retomar_copia(this.idPagina).catch(ignorar);
  };

  readonly cancelar = (): void => {
    if (this.idPagina !== null) cancelar_copia(this.idPagina).catch(ignorar);
  };

  private emOrdem<T>(tarefa: () => Promise<T>): Promise<T> {
    const vez = this.filaOperacoes.then(tarefa);
    this.filaOperacoes = vez.catch(ignorar);
    return vez;
  }

  readonly resolver = (destinos: readonly string[], acao: AcaoConflito): Promise<void> => {
    const id = this.idPagina;
    if (id === null) return Promise.resolve();
    const escolhidos = new Set(destinos);
    this.perguntaConflitos += 1;
    this.definir({
      conflitos:
        destinos.length === 0
          ? []
          : this.estado.conflitos.filter((c) => !escolhidos.has(c.destino)),
    });
    this.resolucoes += 1;
    return this.emOrdem(async () => {
      // After every reply, rejections included, the list is the program's: a failed run puts
      // its conflicts back, and a rejected resolution decided nothing.
      let relatorio: Relatorio | null;
      try {
        relatorio = await resolver_conflitos(id, [...destinos], acao);
      } catch (erro) {
        if (this.fimDaResolucao(id)) this.buscarConflitos(id);
        throw erro;
      }
      const ultima = this.fimDaResolucao(id);
      if (relatorio !== null && this.idPagina === id) {
        this.definir(ultima ? { relatorio, conflitos: relatorio.conflitos } : { relatorio });
      } else if (ultima) {
        this.buscarConflitos(id);
      }
    });
  };

  // Whether this was the last resolution under way for the page copy `id`.
  private fimDaResolucao(id: number): boolean {
    this.resolucoes -= 1;
    return this.resolucoes === 0 && this.idPagina === id;
  }

  readonly tentarNovamente = (origem: string, destino: string): Promise<void> => {
    const id = this.idPagina;
    if (id === null) return Promise.resolve();
    return this.emOrdem(async () => {
      const relatorio = await tentar_de_novo(id, origem, destino);
      if (this.idPagina === id) this.definir({ relatorio });
    });
  };

  readonly encerrar = (): void => {
    if (this.idPagina !== null) descartar_copia(this.idPagina).catch(ignorar);
    this.idPagina = null;
    this.projetoDaCopia = null;
    this.perguntaConflitos += 1;
    this.definir({ idAtivo: null, progresso: null, relatorio: null, ativa: null, conflitos: [] });
    this.ambiente.irPara('nova-copia');
  };

  readonly alternarMini = (ligar: boolean): Promise<void> => {
    const vez = this.filaMini.then(async () => {
      if (ligar === this.estado.mini) return;
      this.definir({ mini: ligar });
      await (ligar ? this.ambiente.entrarMini() : this.ambiente.sairMini());
    });
    this.filaMini = vez.catch(ignorar);
    return vez;
  };

  // --- events ------------------------------------------------------------------------------

  private receber(evento: EventoCopia): void {
    const id = evento.dados?.id;
    if (id === undefined || id !== this.idPagina) {
      if (this.partidasPendentes.size > 0) {
        this.adiados.push(evento);
        if (this.adiados.length > MAX_ADIADOS) this.adiados.shift();
      }
      return;
    }
    if (evento.tipo === 'progresso') this.aoProgresso(evento.dados);
    else this.aoTerminar(evento.dados);
  }

  private reproduzirAdiados(): void {
    const meus = this.adiados.filter((e) => e.dados?.id === this.idPagina);
    this.adiados = this.adiados.filter((e) => e.dados?.id !== this.idPagina);
    for (const evento of meus) this.receber(evento);
  }

  private aoProgresso(progresso: EventoProgresso): void {
    const mudancas: Partial<EstadoDaCopia> = { progresso };
    const desconectada = progresso.desconectada ?? null;
    if (desconectada !== null && desconectada !== this.unidadeAvisada) {
      this.ambiente.notificar(
        traduzir('Unidade desconectada'),
        traduzir(
          'A cópia pausou. Reconecte {unidade} e ela continua sozinha, do arquivo em que parou.',
          { unidade: desconectada },
        ),
      );
    }
    this.unidadeAvisada = desconectada;
    // At most one chart sample per elapsed second; a gap of several seconds gives one.
    const segundo = Math.floor(numero(progresso.decorridoMs) / 1000);
    if (segundo > this.segundoAmostrado) {
      this.segundoAmostrado = segundo;
      const amostra = progresso.pausado ? 0 : numero(progresso.velocidade);
      mudancas.historico = [...this.estado.historico, amostra].slice(-MAX_AMOSTRAS);
    }
    this.definir(mudancas);
    const contagem = numero(progresso.conflitos);
    if (contagem !== this.contagemConflitos) {
      this.contagemConflitos = contagem;
      this.buscarConflitos(progresso.id);
    }
  }

  private buscarConflitos(id: number): void {
    const pergunta = ++this.perguntaConflitos;
    conflitos_pendentes(id).then((conflitos) => {
      if (pergunta === this.perguntaConflitos && this.idPagina === id) this.definir({ conflitos });
    }, ignorar);
  }

  private aoTerminar(relatorio: Relatorio): void {
    const eraMini = this.estado.mini;
    if (eraMini) this.alternarMini(false).catch(ignorar);
    if (this.projetoDaCopia !== null) {
      registrar_execucao(this.projetoDaCopia, {
        bytes: relatorio.bytesCopiados,
        arquivos: relatorio.arquivosCopiados,
        duracaoMs: relatorio.duracaoMs,
        erros: relatorio.totalErros,
        cancelada: relatorio.cancelada,
      }).catch(ignorar);
      this.projetoDaCopia = null;
    }
    // The report's list supersedes any question still under way.
    this.perguntaConflitos += 1;
    this.definir({ relatorio, conflitos: relatorio.conflitos ?? [] });
    if (this.ambiente.lerTela() === 'copiando' || eraMini) this.ambiente.irPara('concluido');
    const config = this.ambiente.lerConfig();
    if (config.notificarAoConcluir && !this.ambiente.temFoco()) {
      this.ambiente.notificar(tituloDaConclusao(relatorio), corpoDaConclusao(relatorio));
    }
  }
}

export function tituloDaConclusao(relatorio: Relatorio): string {
  if (relatorio.cancelada) return traduzir('Cópia cancelada');
  const erros = numero(relatorio.totalErros);
  if (erros === 1) return traduzir('Cópia concluída com 1 erro');
  if (erros > 1) return traduzir('Cópia concluída com {n} erros', { n: String(erros) });
  return traduzir('Cópia concluída');
}

function corpoDaConclusao(relatorio: Relatorio): string {
  const segundos = String(Math.round(numero(relatorio.duracaoMs) / 1000));
  const arquivos = numero(relatorio.arquivosCopiados);
  if (arquivos === 1) return traduzir('1 arquivo copiado em {segundos} s.', { segundos });
  return traduzir('{n} arquivos copiados em {segundos} s.', {
    n: formatarInteiro(arquivos),
    segundos,
  });
}
