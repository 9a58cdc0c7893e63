import { dividirCaminho } from '../../base/caminhos';
import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit';

interface Props {
  pasta: string;
  aoProcurar: () => void;
  aoNovaPasta: () => void;
}

export function PainelPasta({ pasta, aoProcurar, aoNovaPasta }: Props) {
  const [base, nome] = dividirCaminho(pasta);
  return (
    <div className="cartao un-painel">
      <span className="rotulo-caixa">{traduzir('Pasta')}</span>
      <span className="un-pasta mono selecionavel" title={pasta}>
        <span className="un-pasta-base">{base}</span>
        {nome}
      </span>
      <Botao tamanho="pequeno" disabled={!pasta} onClick={aoProcurar}>
        {traduzir('Procurar…')}
      </Botao>
      <Botao tamanho="pequeno" icone="nova-pasta" disabled={!pasta} onClick={aoNovaPasta}>
        {traduzir('Nova pasta')}
      </Botao>
    </div>
  );
}
