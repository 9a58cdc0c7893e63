import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { Icone } from './Icone';
import { ehSeparador, type ItemMenu } from './itensMenu';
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

  useCamada(true, {
    elementos: () => [menu.current],
    aoTeclar: (evento) => {
      if (evento.key !== 'Escape') return false;
      evento.preventDefault();
      evento.stopPropagation();
      aoFechar();
      return true;
    },
    aoPressionarFora: aoFechar,
  });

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
            className={juntarClasses('ctx-item', item.perigo && 'ctx-perigo')}
            disabled={item.desabilitado}
            tabIndex={-1}
            onClick={() => {
              item.aoClicar();
              aoFechar();
            }}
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
