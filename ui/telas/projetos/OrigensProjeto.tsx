import { formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { BotaoIcone, Icone } from '../../kit';
import type { ResumoOrigem } from '../../ponte/tipos';

export interface PropsOrigensProjeto {
  origens: readonly string[];
  contagens: ReadonlyMap<string, ResumoOrigem>;
  aoRemover: (caminho: string) => void;
  aoAdicionar: () => void;
}

// The project's sources with their sizes as they are counted.
export function OrigensProjeto({
  origens,
  contagens,
  aoRemover,
  aoAdicionar,
}: PropsOrigensProjeto) {
  return (
    <div className="pe-campo">
      <span className="rotulo-caixa">{traduzir('Origens')}</span>
      <ul className="pe-origens">
        {origens.map((caminho) => {
          const contagem = contagens.get(caminho);
          const tamanho = !contagem
            ? '…'
            : contagem.existe
              ? formatarTamanho(contagem.bytes)
              : traduzir('não encontrada');
          return (
            <li key={caminho} className="pe-origem">
              <Icone nome="pasta" tamanho={16} />
              <span className="pe-caminho mono" title={caminho}>
                {caminho}
              </span>
              <span className="pe-tamanho mono">{tamanho}</span>
              <BotaoIcone
                icone="fechar"
                rotulo={traduzir('Remover {caminho}', { caminho })}
                onClick={() => aoRemover(caminho)}
              />
            </li>
          );
        })}
      </ul>
      <button type="button" className="pe-adicionar" onClick={aoAdicionar}>
        <Icone nome="adicionar" tamanho={16} />
        {traduzir('Adicionar origem')}
      </button>
    </div>
  );
}
