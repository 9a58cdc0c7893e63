import { useEffect, useLayoutEffect, useRef } from 'react';
import { useConfig } from '../../base/config';
import { idiomaAtual, traduzir } from '../../base/idioma';
import { definirErrosAtalhos, useCopia, useEstado } from '../../estado';
import {
  alternar_janela,
  aplicar_integracao,
  estado_explorer,
  ouvirAdicionarOrigens,
  ouvirAtalho,
  ouvirExpandirMini,
  ouvirJanelaReaberta,
  pausar_tudo,
  tomar_origens_pendentes,
} from '../../ponte/comandos';
import { atalhosGlobais } from '../../ponte/servicos';
import { noAplicativo } from '../../ponte';
import type { LoteOrigens } from '../../ponte/tipos';
import { exibirAtalho, type AcaoAtalho } from './atalhos';
import { mostrarJanela } from './mostrarJanela';

const ignorar = () => {};

// Keeps the desktop integration in step with the settings, takes the sources handed over by the
// file manager, the command line or a second start, answers the window and tray events and
// registers the global shortcuts. Mounted once, for the page's life.
// Where the shell can grab no shortcut at all it says why (over the loopback transport,
// outside an X11 session); that reason is shown rather than a guess at another program.
const SEM_ATALHOS = [
  'atalhos globais indisponíveis fora da janela do programa',
  'atalhos globais indisponíveis: só funcionam numa sessão X11',
];

function motivoAtalho(motivo: unknown, atalho: string): string {
  if (typeof motivo === 'string' && SEM_ATALHOS.includes(motivo)) {
    return traduzir('não foi possível usar {atalho}: {motivo}', {
      atalho,
      motivo: traduzir(motivo),
    });
  }
  return traduzir('não foi possível usar {atalho} (talvez outro programa já use)', { atalho });
}

export function useIntegracao(): void {
  const { config } = useConfig();
  const copia = useCopia();
  const { irPara } = useEstado();

  // The handlers below outlive renders; they read the page as it is when they run.
  const pagina = useRef({ copia, irPara });
  useLayoutEffect(() => {
    pagina.current = { copia, irPara };
  }, [copia, irPara]);

  // Follows its own uses only, not what became of the copies in between.
  const pausado = useRef(false);
  const passe = useRef(0);

  const acoes = useRef({
    receber(lote: LoteOrigens) {
      const { copia: c, irPara: ir } = pagina.current;
      void c.adicionarOrigens(lote.caminhos);
      c.ajustar({ modo: lote.modo === 'mover' ? 'mover' : 'copiar' });
      void c.alternarMini(false);
      ir('nova-copia');
    },
    alternarPausa() {
      pausado.current = !pausado.current;
      const { copia: c } = pagina.current;
      if (c.idAtivo !== null) {
        if (pausado.current) c.pausar();
        else c.retomar();
      }
      pausar_tudo(pausado.current).catch(ignorar);
    },
    executar(acao: AcaoAtalho) {
      switch (acao) {
        case 'novaCopia':
          estado_explorer()
            .then((explorer) => {
              void mostrarJanela();
              if (explorer.selecao.length > 0) {
                acoes.current.receber({ modo: 'copiar', caminhos: explorer.selecao });
              } else {
                pagina.current.irPara('nova-copia');
              }
            })
            .catch(ignorar);
          return;
        case 'colar':
          estado_explorer()
            .then((explorer) => {
              void mostrarJanela();
              const atual = pagina.current;
              if (explorer.area.length > 0) void atual.copia.adicionarOrigens(explorer.area);
              if (explorer.pasta) atual.copia.definirDestino(explorer.pasta);
              void atual.copia.alternarMini(false);
              atual.irPara('nova-copia');
            })
            .catch(ignorar);
          return;
        case 'janela':
          alternar_janela().catch(ignorar);
          return;
        case 'pausar':
          acoes.current.alternarPausa();
          return;
      }
    },
  });

  useEffect(() => {
    if (!noAplicativo) return;
    aplicar_integracao(
      config.menuContexto,
      config.bandeja,
      config.iniciarComWindows,
      idiomaAtual,
    ).catch(ignorar);
  }, [config.menuContexto, config.bandeja, config.iniciarComWindows]);

  useEffect(() => {
    if (!noAplicativo) return;
    let ativo = true;
    const paradas: (() => void)[] = [];
    const guardar = (assinatura: Promise<() => void>) =>
      assinatura.then((parar) => {
        if (ativo) paradas.push(parar);
        else parar();
      });
    const { receber, alternarPausa } = acoes.current;
    // Listened to before the pending ones are taken, so a batch handed over in between is kept.
    guardar(ouvirAdicionarOrigens(receber))
      .then(() => tomar_origens_pendentes())
      .then((lotes) => {
        if (ativo) lotes.forEach(receber);
      })
      .catch(ignorar);
    guardar(
      ouvirJanelaReaberta(() => {
        const { copia: c, irPara: ir } = pagina.current;
        void c.alternarMini(false);
        ir(c.idAtivo !== null && c.relatorio === null ? 'copiando' : 'nova-copia');
      }),
    ).catch(ignorar);
    guardar(ouvirExpandirMini(() => void pagina.current.copia.alternarMini(false))).catch(ignorar);
    guardar(
      ouvirAtalho((qual) => {
        if (qual === 'pausar') alternarPausa();
      }),
    ).catch(ignorar);
    return () => {
      ativo = false;
      paradas.forEach((parar) => parar());
    };
  }, []);

  // One registration pass per settings read; a newer pass supersedes an older one, which then
  // registers nothing more and leaves the errors to the newer.
  useEffect(() => {
    if (!noAplicativo) return;
    const meu = ++passe.current;
    const atual = () => meu === passe.current;
    const ligados = config.atalhosGlobais;
    const atalhos = config.atalhos;
    void (async () => {
      await atalhosGlobais.cancelarTodos().catch(ignorar);
      if (!atual()) return;
      if (!ligados) {
        definirErrosAtalhos({});
        return;
      }
      const erros: Record<string, string> = {};
      for (const [acao, atalho] of Object.entries(atalhos)) {
        if (!atual()) return;
        try {
          await atalhosGlobais.registrar(atalho, (estado) => {
            if (estado === 'Pressed') acoes.current.executar(acao as AcaoAtalho);
          });
        } catch (motivo) {
          erros[acao] = motivoAtalho(motivo, exibirAtalho(atalho));
        }
      }
      if (atual()) definirErrosAtalhos(erros);
    })();
    return () => {
      passe.current += 1;
    };
  }, [config.atalhosGlobais, config.atalhos]);
}
