// The page copies whose after-copy action has had its turn. It runs at most once per copy, the
// first time its report is shown, however often the report is shown again.
const feitas = new Set<number>();

export const acaoAposCopiaFeita = (id: number) => feitas.has(id);

export function marcarAcaoAposCopia(id: number): void {
  feitas.add(id);
}
