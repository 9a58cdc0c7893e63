import { ATRIBUTO_ARRASTO } from './ponte/arrasto';

const arrastavel = { [ATRIBUTO_ARRASTO]: '' };

export function Aplicativo() {
  return (
    <div className="aplicativo-base">
      <header className="barra-titulo" {...arrastavel}>
        <span className="barra-titulo-nome" {...arrastavel}>
          Velkora Copy
        </span>
      </header>
      <main className="aplicativo-conteudo">
        <h1>Velkora Copy</h1>
      </main>
    </div>
  );
}
