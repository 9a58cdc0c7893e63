import { formatarEstimativa, formatarInteiro, partesTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { traduzirJsx } from '../../kit';

interface Props {
  temOrigens: boolean;
  contando: boolean;
  bytes: number;
  arquivos: number;
  segundos: number | null;
}

export function ResumoRodape({ temOrigens, contando, bytes, arquivos, segundos }: Props) {
  if (!temOrigens) {
    return (
      <span className="nc-linha-suave">
        {contando ? traduzir('Contando arquivos…') : traduzir('Nenhum item escolhido')}
      </span>
    );
  }
  const [valor, unidade] = partesTamanho(bytes);
  const n = formatarInteiro(arquivos);
  return (
    <span className="nc-resumo">
      <span className="mono">
        {valor} {unidade}
      </span>
      {' · '}
      {arquivos === 1 ? traduzir('{n} arquivo', { n }) : traduzir('{n} arquivos', { n })}
      {segundos !== null && (
        <>
          {' · '}
          {traduzirJsx('estimativa {tempo}', {
            tempo: <span className="mono">{formatarEstimativa(segundos)}</span>,
          })}
        </>
      )}
    </span>
  );
}
