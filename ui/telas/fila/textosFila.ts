import {
  formatarEstimativa,
  formatarInteiro,
  formatarRelogio,
  formatarTamanho,
  partesTamanho,
  partesVelocidade,
} from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { tarefaAtiva } from '../../estado/tarefasFila';
import type { TipoSelo } from '../../kit';
import type { EstadoLinhaFila, LinhaFila } from '../../ponte/tipos';

export const estadosTarefa: Readonly<Record<EstadoLinhaFila, { texto: string; tipo: TipoSelo }>> = {
  copiando: { texto: 'Copiando', tipo: 'ativo' },
  naFila: { texto: 'Na fila', tipo: 'neutro' },
  pausada: { texto: 'Pausada', tipo: 'neutro' },
  concluida: { texto: 'Concluída', tipo: 'sucesso' },
  cancelada: { texto: 'Cancelada', tipo: 'neutro' },
  erro: { texto: 'Erro', tipo: 'atencao' },
};

export function percentualTarefa(linha: LinhaFila): number {
  if (linha.bytesTotal > 0) return (100 * linha.bytesCopiados) / linha.bytesTotal;
  return linha.estado === 'concluida' ? 100 : 0;
}

// The copied amount carries its unit only when it differs from the total's.
function copiadoDoTotal(copiado: number, total: number): string {
  const [valorCopiado, unidadeCopiado] = partesTamanho(copiado);
  const [valorTotal, unidadeTotal] = partesTamanho(total);
  const antes =
    unidadeCopiado === unidadeTotal ? valorCopiado : `${valorCopiado} ${unidadeCopiado}`;
  return `${antes} / ${valorTotal} ${unidadeTotal}`;
}

export function detalheTarefa(linha: LinhaFila, velocidade: number): string {
  switch (linha.estado) {
    case 'copiando': {
      const restante = velocidade > 0 ? (linha.bytesTotal - linha.bytesCopiados) / velocidade : NaN;
      return `${partesVelocidade(velocidade).join(' ')} · ${formatarRelogio(restante)}`;
    }
    case 'naFila':
      return traduzir('{tamanho} · aguardando', { tamanho: formatarTamanho(linha.bytesTotal) });
    case 'pausada':
      return copiadoDoTotal(linha.bytesCopiados, linha.bytesTotal);
    case 'concluida': {
      const n = (valor: number) => ({ n: formatarInteiro(valor) });
      const partes = [
        linha.arquivosCopiados === 1
          ? traduzir('{n} arquivo', n(1))
          : traduzir('{n} arquivos', n(linha.arquivosCopiados)),
      ];
      if (linha.erros === 1) partes.push(traduzir('1 erro'));
      if (linha.erros > 1) partes.push(traduzir('{n} erros', n(linha.erros)));
      if (linha.conflitos === 1) partes.push(traduzir('1 conflito'));
      if (linha.conflitos > 1) partes.push(traduzir('{n} conflitos', n(linha.conflitos)));
      return partes.join(' · ');
    }
    // The backend's own words, shown as they come.
    case 'erro':
      return linha.mensagem ?? traduzir('não foi possível começar');
    case 'cancelada':
      return linha.arquivosCopiados === 1
        ? traduzir('1 arquivo copiado')
        : traduzir('{n} arquivos copiados', { n: formatarInteiro(linha.arquivosCopiados) });
  }
}

export interface BotaoGeral {
  rotulo: 'Pausar tudo' | 'Retomar tudo';
  pausar: boolean;
  desabilitado: boolean;
}

export function botaoGeral(linhas: readonly LinhaFila[]): BotaoGeral {
  const ativas = linhas.filter((linha) => tarefaAtiva(linha.estado));
  const retomar = ativas.length > 0 && ativas.every((linha) => linha.estado === 'pausada');
  return {
    rotulo: retomar ? 'Retomar tudo' : 'Pausar tudo',
    pausar: !retomar,
    desabilitado: ativas.length === 0,
  };
}

export const podeLimpar = (linhas: readonly LinhaFila[]) =>
  linhas.some((linha) => !tarefaAtiva(linha.estado));

export interface ResumoFila {
  tarefas: string;
  total: string;
  estimativa: string | null;
}

export function resumoFila(
  linhas: readonly LinhaFila[],
  velocidades: ReadonlyMap<number, number>,
): ResumoFila {
  const total = linhas.reduce((soma, linha) => soma + linha.bytesTotal, 0);
  const velocidade = linhas
    .filter((linha) => linha.estado === 'copiando')
    .reduce((soma, linha) => soma + (velocidades.get(linha.id) ?? 0), 0);
  const restante = linhas
    .filter((linha) => tarefaAtiva(linha.estado))
    .reduce((soma, linha) => soma + Math.max(0, linha.bytesTotal - linha.bytesCopiados), 0);
  return {
    tarefas:
      linhas.length === 1
        ? traduzir('1 tarefa')
        : traduzir('{n} tarefas', { n: formatarInteiro(linhas.length) }),
    total: formatarTamanho(total),
    estimativa: velocidade > 0 && restante > 0 ? formatarEstimativa(restante / velocidade) : null,
  };
}
