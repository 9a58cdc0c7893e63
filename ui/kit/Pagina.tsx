import type { ReactNode } from 'react';

export interface PropsPagina {
  titulo: ReactNode;
  subtitulo?: ReactNode;
  acoes?: ReactNode;
  fixo?: ReactNode;
  children?: ReactNode;
  fixoBaixo?: ReactNode;
  rodape?: ReactNode;
}

export function Pagina({
  titulo,
  subtitulo,
  acoes,
  fixo,
  children,
  fixoBaixo,
  rodape,
}: PropsPagina) {
  return (
    <section className="pagina">
      <header className="pagina-cabeca">
        <div className="pagina-titulos">
          <h1 className="pagina-titulo">{titulo}</h1>
          {subtitulo && <p className="pagina-subtitulo">{subtitulo}</p>}
        </div>
        {acoes && <div className="pagina-acoes">{acoes}</div>}
      </header>
      {fixo && <div className="pagina-fixo">{fixo}</div>}
      <div className="pagina-corpo">{children}</div>
      {fixoBaixo && <div className="pagina-fixo-baixo">{fixoBaixo}</div>}
      {rodape && <footer className="pagina-rodape">{rodape}</footer>}
    </section>
  );
}
