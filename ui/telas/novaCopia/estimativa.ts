import type { UnidadeDto, VelocidadeDto } from '../../ponte/tipos';

// Expected bytes per second from the two drives' measured speeds. Within one drive it reads and
// writes in turn; across two the slower side sets the pace.
export function vazaoEstimada(
  velocidades: Readonly<Record<string, VelocidadeDto>>,
  origem: UnidadeDto | null,
  destino: UnidadeDto | null,
): number | null {
  if (!origem || !destino) return null;
  const lida = velocidades[origem.serie];
  const gravada = velocidades[destino.serie];
  if (!lida || !gravada) return null;
  if (origem.serie === destino.serie) return 1 / (1 / lida.leitura + 1 / gravada.gravacao);
  return Math.min(lida.leitura, gravada.gravacao);
}

// A speed limit caps the drives' pace: the copy goes at the slower of the two.
export function vazaoSobLimite(vazao: number | null, limite: number | null): number | null {
  if (vazao === null || limite === null || !(limite > 0)) return vazao;
  return Math.min(vazao, limite);
}

// Seconds, or null when there is no estimate: no throughput, nothing to copy, or a move within
// one drive (a rename).
export function segundosEstimados(
  vazao: number | null,
  totalBytes: number,
  moverNaMesmaUnidade: boolean,
): number | null {
  if (!vazao || !Number.isFinite(vazao) || totalBytes <= 0 || moverNaMesmaUnidade) return null;
  return totalBytes / vazao;
}
