import './estilo.css';
import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { desativarPadroesNavegador, modoTeclado } from './base/plataforma';
import { sinalizarJanelaPronta } from './base/prontidao';
import { aplicarTema, lerTema } from './base/tema';
import { agendarAtualizacoes } from './estado';
import { Raiz } from './moldura/Raiz';
import { observarRegioesArrasto } from './ponte/arrasto';

desativarPadroesNavegador();
modoTeclado();
aplicarTema(lerTema());

const raiz = createRoot(document.getElementById('root')!);
// Committed before the handshake measures the window.
flushSync(() =>
  raiz.render(
    <StrictMode>
      <Raiz />
    </StrictMode>,
  ),
);
observarRegioesArrasto();
void sinalizarJanelaPronta();
agendarAtualizacoes();
