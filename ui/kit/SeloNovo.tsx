import { traduzir } from '../base/idioma';

export function SeloNovo() {
  return <span className="selo-novo">{traduzir('NOVO')}</span>;
}
