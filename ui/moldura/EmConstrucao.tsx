import { traduzir } from '../base/idioma';

// What a screen that is not built yet shows.
export function EmConstrucao() {
  return <div className="pagina-vazia moldura-construcao">{traduzir('Em construção.')}</div>;
}
