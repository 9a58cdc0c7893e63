// The request being prepared on the New copy screen, and the project being edited: what the
// user has chosen so far, before any copy starts. The page copy (`NucleoCopia`) reads it when
// a copy starts and empties its sources once one has.

import type { Config } from '../base/config';
import { contar_origens } from '../ponte/comandos';
import type { Projeto, ResumoOrigem } from '../ponte/tipos';
import { criarLoja, mesclar, type Loja } from './loja';
import { juntarOrigens, projetoDoRascunho, rascunhoInicial, type Rascunho } from './rascunho';
import type { Tela } from './telas';

export interface EstadoRascunho {
  rascunho: Rascunho;
  escolhendoDestino: boolean;
  projetoEmEdicao: Projeto | null;
}

export class RascunhoCopia {
  readonly loja: Loja<EstadoRascunho>;
  private contagens = 0;

  constructor(
    config: Config,
    private readonly irPara: (tela: Tela) => void,
  ) {
    this.loja = criarLoja<EstadoRascunho>({
      rascunho: rascunhoInicial(config),
      escolhendoDestino: false,
      projetoEmEdicao: null,
    });
  }

  get rascunho(): Rascunho {
    return this.loja.ler().rascunho;
  }

  // The whole request, as a project's run takes it.
  substituir(rascunho: Rascunho): void {
    mesclar(this.loja, { rascunho });
  }

  ajustar = (parcial: Partial<Rascunho>): void => {
    this.substituir({ ...this.rascunho, ...parcial });
  };

  // A copy of it started or was queued: the same options stay for the next one.
  esvaziar(): void {
    this.ajustar({ origens: [], ignorarPadroes: [] });
  }

  adicionarOrigens = (caminhos: readonly string[]): Promise<void> => {
    if (caminhos.length === 0) return Promise.resolve();
    this.contagens += 1;
    this.ajustar({ contando: true });
    // Merged into the sources present when the reply comes, so batches counted at the same
    // time all land; `contando` holds until the last of them has replied.
    const terminar = (resumo: readonly ResumoOrigem[]) => {
      this.contagens -= 1;
      this.ajustar({
        origens: juntarOrigens(this.rascunho.origens, resumo),
        contando: this.contagens > 0,
      });
    };
    return contar_origens([...caminhos]).then(terminar, () => terminar([]));
  };

  removerOrigem = (caminho: string): void => {
    this.ajustar({ origens: this.rascunho.origens.filter((o) => o.caminho !== caminho) });
  };

  definirDestino = (destino: string): void => {
    this.ajustar({ destino });
  };

  setEscolhendoDestino = (escolhendoDestino: boolean): void => {
    if (escolhendoDestino !== this.loja.ler().escolhendoDestino) {
      mesclar(this.loja, { escolhendoDestino });
    }
  };

  editarProjeto = (projeto: Projeto | null): void => {
    mesclar(this.loja, { projetoEmEdicao: projeto });
    this.irPara(projeto ? 'projeto' : 'projetos');
  };

  projetoDoRascunho = (): Projeto => projetoDoRascunho(this.rascunho);
}
