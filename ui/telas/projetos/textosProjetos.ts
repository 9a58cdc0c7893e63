import { formatarDuracao, formatarInteiro, formatarTamanho } from '../../base/formatos';
import { localeAtual, traduzir } from '../../base/idioma';
import type { Execucao, Projeto } from '../../ponte/tipos';

export const rotulosModo: Readonly<Record<string, string>> = {
  copiar: 'Copiar',
  mover: 'Mover',
  sincronizar: 'Sincronizar',
};

export const descricoesModo: Readonly<Record<string, string>> = {
  copiar: 'Copia tudo da origem para o destino.',
  mover: 'Copia e apaga da origem o que foi copiado.',
  sincronizar: 'Copia só o que ainda falta no destino. Nada é apagado lá.',
};

export const rotuloModo = (modo: string) =>
  Object.hasOwn(rotulosModo, modo) ? traduzir(rotulosModo[modo]) : modo;

const MS_POR_DIA = 86_400_000;

// Calendar days between two local dates: the local day's fields read as a UTC date, so a
// day of 23 or 25 hours (a daylight-saving change) still counts as one.
function diaCivil(data: Date): number {
  return Date.UTC(data.getFullYear(), data.getMonth(), data.getDate()) / MS_POR_DIA;
}

export function formatarDiaRelativo(ms: number, agora: Date = new Date()): string {
  const data = new Date(ms);
  const dias = diaCivil(agora) - diaCivil(data);
  const hora = data.toLocaleTimeString(localeAtual, { hour: '2-digit', minute: '2-digit' });
  if (dias === 0) return traduzir('Hoje {hora}', { hora });
  if (dias === 1) return traduzir('Ontem {hora}', { hora });
  // A day ahead (a clock moved back since the run) shows its date, never a negative count.
  if (dias > 1 && dias < 30) return traduzir('Há {n} dias', { n: dias });
  return data.toLocaleDateString(localeAtual);
}

export interface TextoExecucao {
  texto: string;
  alerta: boolean;
}

// The run part of the last-run line, after the day.
export function textoExecucao(execucao: Execucao, modo: string): TextoExecucao {
  if (execucao.cancelada) return { texto: traduzir('cancelado'), alerta: false };
  if (execucao.erros > 0) {
    const texto =
      execucao.erros === 1
        ? traduzir('1 arquivo com erro')
        : traduzir('{n} arquivos com erro', { n: formatarInteiro(execucao.erros) });
    return { texto, alerta: true };
  }
  if (execucao.bytes > 0) {
    const valores = {
      tamanho: formatarTamanho(execucao.bytes),
      tempo: formatarDuracao(execucao.duracaoMs),
    };
    const texto =
      modo === 'sincronizar'
        ? traduzir('{tamanho} novos em {tempo}', valores)
        : traduzir('{tamanho} em {tempo}', valores);
    return { texto, alerta: false };
  }
  return { texto: traduzir('nada novo para copiar'), alerta: false };
}

export function filtrarProjetos(projetos: readonly Projeto[], busca: string): readonly Projeto[] {
  const termo = busca.trim().toLowerCase();
  if (termo === '') return projetos;
  return projetos.filter(
    (projeto) =>
      projeto.nome.toLowerCase().includes(termo) ||
      projeto.origens.some((origem) => origem.toLowerCase().includes(termo)) ||
      projeto.destino.toLowerCase().includes(termo),
  );
}

export function dividirPadroes(texto: string): string[] {
  return texto
    .split(/[,;\r\n]/)
    .map((peca) => peca.trim())
    .filter((peca) => peca !== '');
}

// The first failing check, in the order the user reads them; null when the project may be saved.
export function validarProjeto(projeto: Projeto): string | null {
  if (projeto.nome.trim() === '') return 'Dê um nome ao projeto.';
  if (projeto.origens.length === 0) return 'Adicione pelo menos uma origem.';
  if (projeto.destino === '') return 'Escolha o destino.';
  return null;
}

// The name as a file name: a "/" or a control character would make another path or an
// unreadable name out of it.
export function nomeArquivoExportacao(nome: string): string {
  return `${nome.replace(/[/\u0000-\u001f\u007f]/g, '-')}.velkora`;
}
