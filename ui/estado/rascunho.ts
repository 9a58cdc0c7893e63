// The copy request being prepared on the new-copy screen, and the records built from it.

import { pastaPai } from '../base/caminhos';
import { opcoesDoMotor, type Config } from '../base/config';
import { nomeDaCopia } from '../base/formatos';
import { projetoVazio } from '../base/projeto';
import {
  MODOS,
  POLITICAS,
  umDe,
  type Modo,
  type PedidoCopia,
  type Projeto,
  type ResumoOrigem,
  type SeJaExistir,
} from '../ponte/tipos';

export interface Rascunho {
  origens: ResumoOrigem[];
  contando: boolean;
  destino: string | null;
  modo: Modo;
  verificar: boolean;
  manterDatas: boolean;
  ignorarOcultos: boolean;
  seJaExistir: SeJaExistir;
  ignorarPadroes: string[];
}

export const rascunhoVazio: Readonly<Rascunho> = Object.freeze({
  origens: [],
  contando: false,
  destino: null,
  modo: 'copiar',
  verificar: false,
  manterDatas: true,
  ignorarOcultos: false,
  seJaExistir: 'perguntar',
  ignorarPadroes: [],
});

// Read once, when the page loads; later changes of these settings leave the request alone.
export function rascunhoInicial(config: Config): Rascunho {
  return {
    ...rascunhoVazio,
    verificar: config.verificarPadrao,
    ignorarOcultos: config.ignorarOcultosPadrao,
  };
}

export const somarBytes = (origens: readonly ResumoOrigem[]) =>
  origens.reduce((soma, o) => soma + o.bytes, 0);

export const somarArquivos = (origens: readonly ResumoOrigem[]) =>
  origens.reduce((soma, o) => soma + o.arquivos, 0);

export const somarPastas = (origens: readonly ResumoOrigem[]) =>
  origens.reduce((soma, o) => soma + o.pastas + (o.ehPasta ? 1 : 0), 0);

// Paths are compared exactly: Linux names are case-sensitive. A path already present, or met
// earlier in the same reply, is dropped; so are paths that do not exist.
export function juntarOrigens(
  presentes: readonly ResumoOrigem[],
  resposta: readonly ResumoOrigem[],
): ResumoOrigem[] {
  const vistos = new Set(presentes.map((o) => o.caminho));
  const juntas = [...presentes];
  for (const origem of resposta) {
    if (!origem.existe || vistos.has(origem.caminho)) continue;
    vistos.add(origem.caminho);
    juntas.push(origem);
  }
  return juntas;
}

// The route's source: the only source, or the folder that holds the first one. A first source
// written with a trailing separator stays whole.
export function origemDaRota(caminhos: readonly string[]): string {
  if (caminhos.length === 0) return '';
  const primeira = caminhos[0];
  if (caminhos.length === 1 || /[\\/]$/.test(primeira)) return primeira;
  return pastaPai(primeira);
}

// The request sent for the page copy (with its name and totals) or to the queue (without).
export function pedidoDoRascunho(rascunho: Rascunho, comResumo: boolean): PedidoCopia {
  const pedido: PedidoCopia = {
    origens: rascunho.origens.map((o) => o.caminho),
    destino: rascunho.destino ?? '',
    modo: rascunho.modo,
    seJaExistir: rascunho.seJaExistir,
    verificar: rascunho.verificar,
    manterDatas: rascunho.manterDatas,
    ignorarOcultos: rascunho.ignorarOcultos,
    ...opcoesDoMotor(rascunho.ignorarPadroes),
  };
  if (!comResumo) return pedido;
  return {
    nome: nomeDaCopia(rascunho.origens),
    bytesTotal: somarBytes(rascunho.origens),
    arquivosTotal: somarArquivos(rascunho.origens),
    ...pedido,
  };
}

export function projetoDoRascunho(rascunho: Rascunho): Projeto {
  return {
    ...projetoVazio,
    nome: rascunho.origens.length > 0 ? nomeDaCopia(rascunho.origens) : '',
    origens: rascunho.origens.map((o) => o.caminho),
    destino: rascunho.destino ?? '',
    modo: rascunho.modo,
    seJaExistir: rascunho.seJaExistir,
    verificar: rascunho.verificar,
    manterDatas: rascunho.manterDatas,
    ignorarOcultos: rascunho.ignorarOcultos,
    ignorarPadroes: [...rascunho.ignorarPadroes],
  };
}

// A project file read from disk may hold any text; unknown values fall back to the defaults.
export function rascunhoDoProjeto(projeto: Projeto, origens: ResumoOrigem[]): Rascunho {
  return {
    origens,
    contando: false,
    destino: projeto.destino,
    modo: umDe(MODOS, projeto.modo) ? projeto.modo : 'copiar',
    verificar: projeto.verificar,
    manterDatas: projeto.manterDatas,
    ignorarOcultos: projeto.ignorarOcultos,
    seJaExistir: umDe(POLITICAS, projeto.seJaExistir) ? projeto.seJaExistir : 'perguntar',
    ignorarPadroes: [...projeto.ignorarPadroes],
  };
}
