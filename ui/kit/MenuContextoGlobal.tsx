import { useEffect, useState } from 'react';
import { traduzir } from '../base/idioma';
import { escreverAreaTransferencia } from './areaTransferencia';
import { itensEdicao, type CampoTexto } from './itensEdicao';
import type { ItemMenu } from './itensMenu';
import { MenuContexto } from './MenuContexto';

const tiposDeTexto = new Set(['text', 'search', 'url', 'email', 'tel', 'password', 'number']);

function campoDeTexto(alvo: Element): CampoTexto | null {
  const campo = alvo.closest('textarea, input');
  if (campo instanceof HTMLTextAreaElement) return campo;
  if (!(campo instanceof HTMLInputElement)) return null;
  const tipo = campo.getAttribute('type');
  return tipo === null || tiposDeTexto.has(tipo.toLowerCase()) ? campo : null;
}

// Whether the document's text selection reaches the target, even partly.
function selecaoAlcanca(alvo: Element): boolean {
  const selecao = document.getSelection();
  if (!selecao || selecao.isCollapsed) return false;
  for (let i = 0; i < selecao.rangeCount; i += 1) {
    if (selecao.getRangeAt(i).intersectsNode(alvo)) return true;
  }
  return false;
}

// The items for a right click on this target, or null for no menu.
export function itensDoAlvo(alvo: Element): ItemMenu[] | null {
  if (alvo.closest('[data-menu-proprio]')) return null;
  const campo = campoDeTexto(alvo);
  if (campo) {
    campo.focus();
    return itensEdicao(campo);
  }
  if (selecaoAlcanca(alvo)) {
    const texto = String(document.getSelection());
    return [
      {
        rotulo: traduzir('Copiar'),
        atalho: 'Ctrl+C',
        aoClicar: () => {
          escreverAreaTransferencia(texto).catch(() => {});
        },
      },
    ];
  }
  return null;
}

interface MenuAberto {
  x: number;
  y: number;
  itens: ItemMenu[];
}

export function MenuContextoGlobal() {
  const [menu, setMenu] = useState<MenuAberto | null>(null);

  useEffect(() => {
    const aoClicarDireito = (evento: MouseEvent) => {
      const alvo = evento.target instanceof Element ? evento.target : null;
      const itens = alvo && itensDoAlvo(alvo);
      if (!itens) return;
      evento.preventDefault();
      setMenu({ x: evento.clientX, y: evento.clientY, itens });
    };
    document.addEventListener('contextmenu', aoClicarDireito);
    return () => document.removeEventListener('contextmenu', aoClicarDireito);
  }, []);

  return menu ? (
    <MenuContexto
      x={menu.x}
      y={menu.y}
      itens={menu.itens}
      aoFechar={() => setMenu(null)}
      manterFoco
    />
  ) : null;
}
