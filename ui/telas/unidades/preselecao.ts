import type { UnidadeDto } from '../../ponte/tipos';

// The folder the destination chooser starts on when the request has none: a favourite on a
// connected drive; else the root of a drive other than the source's, with room and not the
// system's; else the root of any drive other than the source's.
export function preselecionar(
  unidades: readonly UnidadeDto[],
  favoritos: readonly string[],
  unidadeDe: (caminho: string) => UnidadeDto | null,
  origem: UnidadeDto | null,
  totalBytes: number,
): string | null {
  if (unidades.length === 0) return null;
  const favorito = favoritos.find((pasta) => unidadeDe(pasta) !== null);
  if (favorito !== undefined) return favorito;
  const outras = unidades.filter((u) => u.raiz !== origem?.raiz);
  const comEspaco = outras.find((u) => u.livre >= totalBytes && !u.sistema);
  return (comEspaco ?? outras[0])?.raiz ?? null;
}
