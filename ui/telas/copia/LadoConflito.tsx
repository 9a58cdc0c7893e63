import { formatarDataHora, formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { pastaDoArquivo } from './caminhos';

interface PropsLado {
  rotulo: string;
  caminho: string;
  tamanho: number;
  escrita: number;
  maisNovo: boolean;
}

export function LadoConflito({ rotulo, caminho, tamanho, escrita, maisNovo }: PropsLado) {
  return (
    <div className="cartao cf-lado">
      <div className="cf-lado-cabeca">
        <span className="rotulo-caixa">{traduzir(rotulo)}</span>
        {maisNovo && <span className="selo selo-destaque">{traduzir('Mais novo')}</span>}
      </div>
      <div className="cf-pasta mono" title={caminho}>
        {pastaDoArquivo(caminho)}
      </div>
      <dl className="cf-dados">
        <dt>{traduzir('Tamanho')}</dt>
        <dd className="mono">{formatarTamanho(tamanho)}</dd>
        <dt>{traduzir('Modificado')}</dt>
        <dd className="mono">{formatarDataHora(escrita)}</dd>
      </dl>
    </div>
  );
}
