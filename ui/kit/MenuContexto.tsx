import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { Icone } from './Icone';
import { ehSeparador, type AcaoMenu, type ItemMenu } from './itensMenu';
import { juntarClasses } from './juntarClasses';
import { posicionarMenu } from './posicionamento';
import { useCamada } from './useCamada';

export interface PropsMenuContexto {
  x: number;
  y: number;
  itens: readonly ItemMenu[];
  aoFechar: () => void;
  largura?: number;
  // Presses on the menu are cancelled, so a text field keeps its focus and selection.
  manterFoco?: boolean;
}

export function MenuContexto({
  x,
  y,
  itens,
  aoFechar,
  largura = 220,
  manterFoco,
}: PropsMenuContexto) {
  const menu = useRef<HTMLDivElement>(null);
  const [posicao, setPosicao] = useState<CSSProperties>({ left: x, top: y, visibility: 'hidden' });
  // The item the keys act on. Where the menu may take the focus, that item has it; a menu that
  // keeps the focus where it was (a text field's) only marks it.
  const [ativo, setAtivo] = useState(-1);
  const abridor = useRef(document.activeElement);
  const tomouFoco = useRef(false);

  const escolhiveis = itens.flatMap((item, indice) =>
    ehSeparador(item) || item.desabilitado ? [] : [indice],
  );
  const ativar = (indice: number) => {
    setAtivo(indice);
    if (manterFoco) return;
    tomouFoco.current = true;
    menu.current?.querySelector<HTMLElement>(`[data-indice="${indice}"]`)?.focus();
  };
  const escolher = (item: AcaoMenu) => {
    item.aoClicar();
    aoFechar();
  };

  useCamada(true, {
    elementos: () => [menu.current],
    aoTeclar: (evento) => {
      const posicao = escolhiveis.indexOf(ativo);
      const passo = (n: number) =>
        escolhiveis[(posicao + n + escolhiveis.length) % escolhiveis.length];
      switch (evento.key) {
        case 'Escape':
        case 'Tab':
          aoFechar();
          break;
        case 'ArrowDown':
          if (escolhiveis.length) ativar(posicao === -1 ? escolhiveis[0] : passo(1));
          break;
        case 'ArrowUp':
          if (escolhiveis.length) ativar(posicao === -1 ? escolhiveis.at(-1)! : passo(-1));
          break;
        case 'Home':
          if (escolhiveis.length) ativar(escolhiveis[0]);
          break;
        case 'End':
          if (escolhiveis.length) ativar(escolhiveis.at(-1)!);
          break;
        case 'Enter':
        case ' ': {
          const item = itens[ativo];
          if (!item || ehSeparador(item)) return false;
          escolher(item);
          break;
        }
        default:
          return false;
      }
      evento.preventDefault();
      evento.stopPropagation();
      return true;
    },
    aoPressionarFora: aoFechar,
  });

  // Closed, a menu that took the focus gives it back to where it was (the menu's button).
  useLayoutEffect(
    () => () => {
      const anterior = abridor.current;
      if (tomouFoco.current && anterior instanceof HTMLElement && anterior.isConnected) {
        anterior.focus();
      }
    },
    [],
  );

  useLayoutEffect(() => {
    const caixa = menu.current;
    if (!caixa) return;
    setPosicao(
      posicionarMenu(
        x,
        y,
        { largura: caixa.offsetWidth, altura: caixa.offsetHeight },
        { largura: window.innerWidth, altura: window.innerHeight },
      ),
    );
  }, [x, y, itens]);

  // Once placed (a hidden element takes no focus), a menu free to take the focus puts it on its
  // first item, so the keys work on it at once.
  const posicionado = posicao.visibility !== 'hidden';
  useLayoutEffect(() => {
    if (posicionado && !manterFoco && escolhiveis.length) ativar(escolhiveis[0]);
  }, [posicionado]);

  const fechar = useRef(aoFechar);
  fechar.current = aoFechar;
  useEffect(() => {
    const aoSair = () => fechar.current();
    window.addEventListener('blur', aoSair);
    return () => window.removeEventListener('blur', aoSair);
  }, []);

  return createPortal(
    <div
      ref={menu}
      className="ctx"
      role="menu"
      // A right click on the menu shows no other menu.
      data-menu-proprio=""
      style={{ position: 'fixed', width: largura, ...posicao }}
      onContextMenu={(evento) => evento.preventDefault()}
      onMouseDown={manterFoco ? (evento) => evento.preventDefault() : undefined}
    >
      {itens.map((item, indice) =>
        ehSeparador(item) ? (
          <div key={indice} className="ctx-separador" role="separator" />
        ) : (
          <button
            key={indice}
            type="button"
            role="menuitem"
            className={juntarClasses(
              'ctx-item',
              item.perigo && 'ctx-perigo',
              indice === ativo && 'ctx-ativo',
            )}
            disabled={item.desabilitado}
            tabIndex={-1}
            data-indice={indice}
            onMouseEnter={() => setAtivo(indice)}
            onClick={() => escolher(item)}
          >
            {item.icone && <Icone className="ctx-icone" nome={item.icone} tamanho={14} />}
            <span className="ctx-rotulo">{item.rotulo}</span>
            {item.atalho && <span className="ctx-atalho mono">{item.atalho}</span>}
          </button>
        ),
      )}
    </div>,
    document.body,
  );
}
