import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent,
} from 'react';
import { createPortal } from 'react-dom';
import { Icone } from './Icone';
import { juntarClasses } from './juntarClasses';
import { posicionarLista } from './posicionamento';
import { useCamada } from './useCamada';

export interface OpcaoSelecao<T> {
  valor: T;
  rotulo: string;
  descricao?: string;
  icone?: string;
}

export interface PropsSelecao<T> {
  opcoes: readonly OpcaoSelecao<T>[];
  valor: T;
  aoMudar: (valor: T) => void;
  rotulo?: string;
  rotuloAcessivel?: string;
  largura?: number | string;
  abrirParaCima?: boolean;
}

// Hidden at the window's origin until measured and placed.
const naoPosicionada: CSSProperties = { position: 'fixed', top: 0, left: 0, visibility: 'hidden' };

export function Selecao<T>({
  opcoes,
  valor,
  aoMudar,
  rotulo,
  rotuloAcessivel,
  largura = 220,
  abrirParaCima,
}: PropsSelecao<T>) {
  const [aberta, setAberta] = useState(false);
  const [destaque, setDestaque] = useState(0);
  const [estilo, setEstilo] = useState<CSSProperties>(naoPosicionada);
  const botao = useRef<HTMLButtonElement>(null);
  const lista = useRef<HTMLDivElement>(null);
  const idLista = useId();
  const atual = opcoes.findIndex((opcao) => opcao.valor === valor);

  const abrir = () => {
    setDestaque(Math.max(atual, 0));
    setEstilo(naoPosicionada);
    setAberta(true);
  };
  const fechar = () => setAberta(false);
  const escolher = (indice: number) => {
    const opcao = opcoes[indice];
    setAberta(false);
    if (opcao) aoMudar(opcao.valor);
  };

  useCamada(aberta, {
    elementos: () => [botao.current, lista.current],
    aoTeclar: (evento) => {
      if (evento.key === 'Escape') {
        evento.preventDefault();
        evento.stopPropagation();
        fechar();
        return true;
      }
      // Tab closes the list and then moves focus as usual, held by a dialog underneath.
      if (evento.key === 'Tab') fechar();
      return false;
    },
    aoPressionarFora: fechar,
  });

  useLayoutEffect(() => {
    const caixaBotao = botao.current?.getBoundingClientRect();
    const elementoLista = lista.current;
    if (!aberta || !caixaBotao || !elementoLista) return;
    const posicao = posicionarLista(
      caixaBotao,
      { largura: elementoLista.offsetWidth, altura: elementoLista.scrollHeight },
      { largura: window.innerWidth, altura: window.innerHeight },
      abrirParaCima,
    );
    setEstilo({
      position: 'fixed',
      top: posicao.top,
      bottom: posicao.bottom,
      left: posicao.left,
      width: posicao.width,
      minWidth: posicao.minWidth,
      maxHeight: posicao.maxHeight,
    });
  }, [aberta, abrirParaCima]);

  useEffect(() => {
    if (!aberta) return;
    const aoRolar = (evento: Event) => {
      if (!(evento.target instanceof Node && lista.current?.contains(evento.target))) fechar();
    };
    window.addEventListener('blur', fechar);
    window.addEventListener('resize', fechar);
    window.addEventListener('scroll', aoRolar, true);
    return () => {
      window.removeEventListener('blur', fechar);
      window.removeEventListener('resize', fechar);
      window.removeEventListener('scroll', aoRolar, true);
    };
  }, [aberta]);

  const aoTeclarBotao = (evento: KeyboardEvent<HTMLButtonElement>) => {
    const tecla = evento.key;
    if (!aberta) {
      if (['ArrowDown', 'ArrowUp', 'Enter', ' '].includes(tecla)) {
        evento.preventDefault();
        abrir();
      }
      return;
    }
    if (tecla === 'ArrowDown' || tecla === 'ArrowUp') {
      evento.preventDefault();
      const passo = tecla === 'ArrowDown' ? 1 : -1;
      setDestaque((indice) => Math.min(Math.max(indice + passo, 0), opcoes.length - 1));
    } else if (tecla === 'Enter' || tecla === ' ') {
      evento.preventDefault();
      escolher(destaque);
    }
  };

  const escolhida = atual >= 0 ? opcoes[atual] : undefined;
  // What the button is for, then what it shows: saying what one sees names it.
  const nome = [rotuloAcessivel !== rotulo && rotuloAcessivel, rotulo, escolhida?.rotulo]
    .filter(Boolean)
    .join(', ');
  return (
    <>
      <button
        ref={botao}
        type="button"
        className={juntarClasses('selecao-botao', rotulo && 'selecao-com-rotulo')}
        style={{ width: largura }}
        aria-label={nome}
        aria-haspopup="listbox"
        aria-expanded={aberta}
        aria-controls={aberta ? idLista : undefined}
        onClick={() => (aberta ? fechar() : abrir())}
        onKeyDown={aoTeclarBotao}
      >
        <span className="selecao-textos">
          {rotulo && <span className="selecao-rotulo">{rotulo}</span>}
          <span className="selecao-valor">{escolhida?.rotulo}</span>
        </span>
        <svg
          className="selecao-seta"
          width="14"
          height="14"
          viewBox="0 0 24 24"
          fill="none"
          stroke="currentColor"
          strokeWidth="1.8"
          strokeLinecap="round"
          strokeLinejoin="round"
          aria-hidden="true"
        >
          <path d="m6 9 6 6 6-6" />
        </svg>
      </button>
      {aberta &&
        createPortal(
          <div
            ref={lista}
            id={idLista}
            className="selecao-lista"
            role="listbox"
            aria-label={rotuloAcessivel ?? rotulo}
            style={estilo}
          >
            {opcoes.map((opcao, indice) => (
              <div
                key={String(opcao.valor)}
                role="option"
                aria-selected={indice === atual}
                className={juntarClasses('selecao-opcao', indice === destaque && 'foco')}
                onMouseEnter={() => setDestaque(indice)}
                // The button keeps focus, and with it the keys.
                onMouseDown={(evento) => evento.preventDefault()}
                onClick={() => escolher(indice)}
              >
                {opcao.icone && <Icone nome={opcao.icone} tamanho={16} />}
                <span className="selecao-opcao-textos">
                  <span className="selecao-opcao-rotulo">{opcao.rotulo}</span>
                  {opcao.descricao && <span className="selecao-opcao-desc">{opcao.descricao}</span>}
                </span>
                {indice === atual && (
                  <svg
                    className="selecao-marca"
                    width="14"
                    height="14"
                    viewBox="0 0 24 24"
                    fill="none"
                    stroke="currentColor"
                    strokeWidth="2.2"
                    strokeLinecap="round"
                    strokeLinejoin="round"
                    aria-hidden="true"
                  >
                    <path d="M5 12l5 5 9-10" />
                  </svg>
                )}
              </div>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
