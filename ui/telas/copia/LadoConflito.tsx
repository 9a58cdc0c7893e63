import { formatarDataHora, formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { pastaDoArquivo } from './caminhos';

interface PropsLado {
  rotulo: string;
  caminho: string;
  tamanho: number;
  escrita: number;
  maisNovo: boolean;
  // Both times read the same to the minute: the seconds tell them apart.
  comSegundos: boolean;
}

export function LadoConflito({
  rotulo,
  caminho,
  tamanho,
  escrita,
  maisNovo,
  comSegundos,
}: PropsLado) {
  return (
    <div className="cartao cf-lado">
      <div className="cf-lado-cabeca">
        <span className="rotulo-caixa">{traduzir(rotulo)}</span>
        {maisNovo && <span className="selo selo-destaque">{traduzir('Mais novo')}</span>}
      </div>
      {/* Cut at its start: the folders nearest the file tell the two sides apart. */}
      <div className="cf-pasta mono" title={caminho}>
        <bdi dir="ltr">{pastaDoArquivo(caminho)}</bdi>
      </div>
      <dl className="cf-dados">
        <dt>{traduzir('Tamanho')}</dt>
        <dd className="mono">{formatarTamanho(tamanho)}</dd>
        <dt>{traduzir('Modificado')}</dt>
        <dd className="mono">{formatarDataHora(escrita, comSegundos)}</dd>
      </dl>
    </div>
  );
}
