import { formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { descricaoUnidade, nomeUnidade } from '../../estado/apresentacaoUnidade';
import { unidadeDoCaminho } from '../../estado/unidadeDoCaminho';
import { useUnidades } from '../../estado/useUnidades';
import { Botao } from '../../kit';

const ehCaminhoWindows = (caminho: string) => /^[A-Za-z]:|^\\\\/.test(caminho);

// A Windows path names its drive by its first two characters; elsewhere the drive is its
// mount point, known only when the drive list holds it.
function rotuloUnidade(destino: string, raiz: string | undefined): string | null {
  if (ehCaminhoWindows(destino)) return destino.slice(0, 2);
  return raiz ?? null;
}

export interface PropsDestinoProjeto {
  destino: string;
  aoEscolher: () => void;
}

// The destination with the drive that holds it, when the drive list knows it.
export function DestinoProjeto({ destino, aoEscolher }: PropsDestinoProjeto) {
  const { unidades } = useUnidades();
  const unidade = unidadeDoCaminho(unidades, destino) ?? undefined;
  const rotulo = rotuloUnidade(destino, unidade?.raiz);
  return (
    <div className="pe-campo">
      <span className="rotulo-caixa">{traduzir('Destino')}</span>
      <div className="cartao pe-destino">
        <span className="pe-unidade mono" title={rotulo ?? undefined}>
          {rotulo ?? '—'}
        </span>
        <div className="pe-destino-textos">
          {destino ? (
            <span className="pe-caminho mono" title={destino}>
              {destino}
            </span>
          ) : (
            <span className="pe-sem-destino">{traduzir('Nenhum destino escolhido')}</span>
          )}
          {unidade && (
            <span className="pe-unidade-linha">
              {nomeUnidade(unidade)} · {descricaoUnidade(unidade)} ·{' '}
              {traduzir('{tamanho} livres', { tamanho: formatarTamanho(unidade.livre) })}
            </span>
          )}
        </div>
        <Botao tamanho="pequeno" onClick={aoEscolher}>
          {traduzir(destino ? 'Alterar' : 'Escolher')}
        </Botao>
      </div>
      {rotulo !== null && (
        <p className="pe-dica">
          {traduzir(
            'Se a unidade {unidade} não estiver conectada, o projeto avisa antes de começar.',
            { unidade: rotulo },
          )}
        </p>
      )}
    </div>
  );
}
