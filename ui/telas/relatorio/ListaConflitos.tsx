import { formatarInteiro, formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit/Botao';
import type { Conflito } from '../../ponte/tipos';

interface Props {
  conflitos: readonly Conflito[];
  total: number;
  // Only where a decision can still be made: the copy was not cancelled and the page holds
  // the conflicts the dialog shows.
  podeResolver: boolean;
  aoResolver: () => void;
}

export function ListaConflitos({ conflitos, total, podeResolver, aoResolver }: Props) {
  return (
    <>
      <div className="vk-linha vk-linha-resolver">
        <span>
          {total === 1
            ? traduzir('1 arquivo já existia no destino e espera sua decisão.')
            : traduzir('{n} arquivos já existiam no destino e esperam sua decisão.', {
                n: formatarInteiro(total),
              })}
        </span>
        {podeResolver && (
          <Botao tamanho="pequeno" variante="primario" onClick={aoResolver}>
            {traduzir('Resolver')}
          </Botao>
        )}
      </div>
      {conflitos.map((c) => (
        <div key={c.destino} className="vk-linha">
          <span className="vk-caminho mono" title={c.destino}>
            {c.destino}
          </span>
          <span className="vk-mensagem">
            {traduzir('{origem} → {destino} no destino', {
              origem: formatarTamanho(c.tamanhoOrigem),
              destino: formatarTamanho(c.tamanhoDestino),
            })}
          </span>
        </div>
      ))}
    </>
  );
}
