import { localeAtual } from '../base/idioma';
import { copias_rodando } from '../ponte/comandos';
import { atualizador, type AtualizacaoEncontrada } from '../ponte/servicos';
import { noAplicativo } from '../ponte';
import { dividirLinhas } from './linhas';
import { criarLoja, mesclar } from './loja';

// The updater's page-wide store: its phase, the update found and the download's progress.
export type FaseAtualizacao = 'ocioso' | 'procurando' | 'baixando' | 'pronta' | 'copiando' | 'erro';

export interface EstadoAtualizacao {
  fase: FaseAtualizacao;
  versao: string;
  notas: string[];
  pct: number | null;
  verificado: boolean;
}

export const ATRASO_PRIMEIRA_VERIFICACAO_MS = 30_000;
export const INTERVALO_VERIFICACAO_MS = 21_600_000;
export const ESPERA_MINIMA_MANUAL_MS = 600;

export const atualizacao = criarLoja<EstadoAtualizacao>({
  fase: 'ocioso',
  versao: '',
  notas: [],
  pct: null,
  verificado: false,
});
// The update of the last check, kept until it is installed.
let encontrada: AtualizacaoEncontrada | null = null;

const mudar = (campos: Partial<EstadoAtualizacao>) => mesclar(atualizacao, campos);

export const lerAtualizacao = atualizacao.ler;

const esperar = (ms: number) => new Promise<void>((fim) => setTimeout(fim, ms));

export async function procurarAtualizacao(manual: boolean): Promise<void> {
  if (!noAplicativo || (lerAtualizacao().fase !== 'ocioso' && lerAtualizacao().fase !== 'erro'))
    return;
  mudar({ fase: 'procurando' });
  const falhar = () => mudar({ fase: manual ? 'erro' : 'ocioso' });
  const [consulta] = await Promise.allSettled([
    atualizador.procurar({ 'accept-language': localeAtual }),
    manual ? esperar(ESPERA_MINIMA_MANUAL_MS) : Promise.resolve(),
  ]);
  if (consulta.status === 'rejected') return falhar();
  const achada = consulta.value;
  if (!achada) {
    mudar({ fase: 'ocioso', verificado: true });
    return;
  }
  encontrada = achada;
  mudar({
    fase: 'baixando',
    versao: achada.version,
    notas: achada.body ? dividirLinhas(achada.body) : [],
    pct: null,
    verificado: true,
  });
  let total = 0;
  let recebidos = 0;
  try {
    await atualizador.baixar((progresso) => {
      if (progresso.event === 'Started') {
        total = progresso.contentLength ?? 0;
      } else if (progresso.event === 'Progress') {
        recebidos += progresso.chunkLength;
        if (total > 0) mudar({ pct: Math.min(100, Math.round((recebidos / total) * 100)) });
      }
    });
  } catch {
    return falhar();
  }
  mudar({ fase: 'pronta', pct: 100 });
}

// A copy count that cannot be read counts as copies running: installing restarts the program.
async function haCopiasRodando(): Promise<boolean> {
  try {
    const rodando = await copias_rodando();
    return typeof rodando !== 'number' || rodando > 0;
  } catch {
    return true;
  }
}

export async function instalarAtualizacao(): Promise<void> {
  if (!encontrada || (lerAtualizacao().fase !== 'pronta' && lerAtualizacao().fase !== 'copiando'))
    return;
  if (await haCopiasRodando()) {
    mudar({ fase: 'copiando' });
    return;
  }
  mudar({ fase: 'pronta' });
  try {
    await atualizador.instalar();
  } catch {
    mudar({ fase: 'erro' });
  }
}

// The automatic checks: 30 s after the page starts, then every 6 hours from the start.
export function agendarAtualizacoes(): () => void {
  if (!noAplicativo) return () => {};
  const primeira = setTimeout(
    () => void procurarAtualizacao(false),
    ATRASO_PRIMEIRA_VERIFICACAO_MS,
  );
  const periodica = setInterval(() => void procurarAtualizacao(false), INTERVALO_VERIFICACAO_MS);
  return () => {
    clearTimeout(primeira);
    clearInterval(periodica);
  };
}
