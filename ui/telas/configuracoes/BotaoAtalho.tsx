import type { KeyboardEvent } from 'react';
import { traduzir } from '../../base/idioma';
import { Botao, juntarClasses } from '../../kit';
import { capturarAtalho, exibirAtalho } from './atalhos';

export interface PropsBotaoAtalho {
  atalho: string;
  capturando: boolean;
  aoIniciar: () => void;
  aoTerminar: () => void;
  aoCapturar: (atalho: string) => void;
  rotulo: string;
}

// While capturing, every key press stays on the button; Escape and the loss of focus end the
// capture, a press that gives a combination ends it with that combination.
export function BotaoAtalho({
  atalho,
  capturando,
  aoIniciar,
  aoTerminar,
  aoCapturar,
  rotulo,
}: PropsBotaoAtalho) {
  const aoTeclar = (evento: KeyboardEvent<HTMLButtonElement>) => {
    if (!capturando) return;
    evento.preventDefault();
    evento.stopPropagation();
    if (evento.key === 'Escape') {
      aoTerminar();
      return;
    }
    const combinacao = capturarAtalho(evento);
    if (combinacao !== null) aoCapturar(combinacao);
  };
  const mostrado = capturando ? traduzir('Pressione as teclas…') : exibirAtalho(atalho);
  return (
    <Botao
      variante="secundario"
      tamanho="medio"
      className={juntarClasses('config-atalho', 'mono', capturando && 'config-atalho-capturando')}
      title={traduzir('Clique e pressione a nova combinação (Esc cancela)')}
      // The action, then the keys shown: saying what one sees names the button.
      aria-label={`${rotulo}, ${mostrado}`}
      aria-pressed={capturando}
      onClick={aoIniciar}
      onBlur={aoTerminar}
      onKeyDown={aoTeclar}
    >
      {mostrado}
    </Botao>
  );
}
