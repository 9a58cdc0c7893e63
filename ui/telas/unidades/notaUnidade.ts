import { traduzir } from '../../base/idioma';
import type { UnidadeDto } from '../../ponte/tipos';

export interface NotaUnidade {
  texto: string;
  alerta: boolean;
}

// The line at a drive card's foot; the first that applies wins.
export function notaUnidade(
  unidade: UnidadeDto,
  erroTeste: string | undefined,
  escolhendo: boolean,
  ehOrigem: boolean,
  totalBytes: number,
): NotaUnidade | null {
  if (erroTeste) return { texto: traduzir('Teste: {erro}', { erro: erroTeste }), alerta: false };
  if (escolhendo && !ehOrigem && totalBytes > unidade.livre) {
    return { texto: traduzir('Espaço insuficiente'), alerta: true };
  }
  if (escolhendo && ehOrigem) return { texto: traduzir('É a unidade de origem'), alerta: true };
  if (unidade.sistema) return { texto: traduzir('Unidade do sistema'), alerta: false };
  const partes = [unidade.removivel ? traduzir('Removível') : '', unidade.sistemaArquivos];
  const texto = partes.filter(Boolean).join(' · ');
  return texto ? { texto, alerta: false } : null;
}
