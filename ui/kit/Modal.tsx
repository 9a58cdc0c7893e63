import { useEffect, useId, useLayoutEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { traduzir } from '../base/idioma';
import { ATRIBUTO_ARRASTO } from '../ponte/arrasto';
import { BotaoIcone } from './BotaoIcone';
import { ContextoCamada } from './ContextoCamada';
import { focaveis } from './focaveis';
import { Icone } from './Icone';
import { iconesModal, type TipoModal } from './iconesModal';
import { juntarClasses } from './juntarClasses';
import { useCamada } from './useCamada';

export interface PropsModal {
  aberto: boolean;
  aoFechar: () => void;
  tipo?: TipoModal;
  icone?: string;
  titulo: ReactNode;
  children?: ReactNode;
  corpo?: ReactNode;
  acoes?: ReactNode;
  rodapeEsquerda?: ReactNode;
  largura?: number;
  semIcone?: boolean;
  botaoFechar?: boolean;
}

export function Modal(props: PropsModal) {
  return props.aberto ? <ModalAberto {...props} /> : null;
}

// Where a dialog's action stops or deletes something, the choice that keeps things as they are
// carries this attribute and has the focus first, so that a reflex Enter changes nothing.
export const FOCO_INICIAL = 'data-foco-inicial';

function primeiroFoco(dialogo: HTMLElement, acoes: HTMLElement | null): HTMLElement {
  const marcado = acoes?.querySelector<HTMLElement>(`[${FOCO_INICIAL}]:not([disabled])`);
  if (marcado) return marcado;
  const campo = dialogo.querySelector<HTMLElement>(
    'input:not([type="hidden"]):not([disabled]), textarea:not([disabled])',
  );
  if (campo) return campo;
  const botoes = acoes?.querySelectorAll<HTMLElement>('button:not([disabled])');
  return botoes?.length ? botoes[botoes.length - 1] : dialogo;
}

// Tab held inside the dialog: from the last candidate (or from outside) to the first, and back.
function prenderTab(evento: KeyboardEvent, dialogo: HTMLElement): void {
  const candidatos = focaveis(dialogo);
  if (candidatos.length === 0) {
    evento.preventDefault();
    return;
  }
  const ativo = document.activeElement;
  const dentro = ativo instanceof Node && dialogo.contains(ativo);
  const primeiro = candidatos[0];
  const ultimo = candidatos[candidatos.length - 1];
  if (evento.shiftKey && (!dentro || ativo === primeiro || ativo === dialogo)) {
    evento.preventDefault();
    ultimo.focus();
  } else if (!evento.shiftKey && (!dentro || ativo === ultimo)) {
    evento.preventDefault();
    primeiro.focus();
  }
}

function ModalAberto({
  aoFechar,
  tipo = 'confirmacao',
  icone,
  titulo,
  children,
  corpo,
  acoes,
  rodapeEsquerda,
  largura = 460,
  semIcone,
  botaoFechar,
}: PropsModal) {
  const fundo = useRef<HTMLDivElement>(null);
  const dialogo = useRef<HTMLDivElement>(null);
  const rodapeAcoes = useRef<HTMLDivElement>(null);
  const idTitulo = useId();

  const camada = useCamada(true, {
    dialogo: true,
    elementos: () => [dialogo.current],
    aoTeclar: (evento) => {
      const caixa = dialogo.current;
      if (!caixa) return false;
      if (evento.key === 'Escape') {
        // An open drop-down's button keeps its own Escape.
        const alvo = evento.target;
        if (alvo instanceof Element && alvo.closest('[aria-expanded="true"]')) return false;
        evento.preventDefault();
        evento.stopPropagation();
        aoFechar();
        return true;
      }
      if (evento.key === 'Tab') {
        prenderTab(evento, caixa);
        return true;
      }
      return false;
    },
    aoPressionarFora: (evento) => {
      if (evento.target === fundo.current) aoFechar();
    },
  });

  useLayoutEffect(() => {
    const anterior = document.activeElement;
    if (dialogo.current) primeiroFoco(dialogo.current, rodapeAcoes.current).focus();
    return () => {
      if (anterior instanceof HTMLElement && anterior.isConnected) anterior.focus();
    };
  }, []);

  // The dialog never outgrows the window.
  useEffect(() => {
    const caixa = dialogo.current;
    if (!caixa) return;
    const ajustar = () => {
      caixa.style.maxWidth = `${window.innerWidth - 48}px`;
      caixa.style.maxHeight = `${window.innerHeight - 88}px`;
    };
    ajustar();
    window.addEventListener('resize', ajustar);
    return () => window.removeEventListener('resize', ajustar);
  }, []);

  const nomeIcone = icone ?? iconesModal[tipo];
  return createPortal(
    <ContextoCamada.Provider value={camada}>
      <div className="modal-fundo" ref={fundo}>
        <div className="modal-arrasto" {...{ [ATRIBUTO_ARRASTO]: '' }} />
        <div
          ref={dialogo}
          className={juntarClasses('modal', `modal-${tipo}`)}
          role="dialog"
          aria-modal="true"
          aria-labelledby={idTitulo}
          tabIndex={-1}
          style={{ width: largura }}
        >
          <div className="modal-cabeca">
            {!semIcone && (
              <div className={`modal-icone modal-icone-${tipo}`}>
                <Icone nome={nomeIcone} tamanho={20} />
              </div>
            )}
            <div className="modal-textos">
              <h2 className="modal-titulo" id={idTitulo}>
                {titulo}
              </h2>
              {children !== undefined && children !== null && (
                <div className="modal-texto">{children}</div>
              )}
            </div>
            {botaoFechar && (
              <BotaoIcone
                className="modal-fechar"
                icone="fechar"
                rotulo={traduzir('Fechar')}
                onClick={aoFechar}
              />
            )}
          </div>
          {corpo !== undefined && corpo !== null && <div className="modal-corpo">{corpo}</div>}
          {(acoes || rodapeEsquerda) && (
            <div className="modal-rodape">
              <div className="modal-rodape-esquerda">{rodapeEsquerda}</div>
              <div className="modal-acoes" ref={rodapeAcoes}>
                {acoes}
              </div>
            </div>
          )}
        </div>
      </div>
    </ContextoCamada.Provider>,
    document.body,
  );
}
