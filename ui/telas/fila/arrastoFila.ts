// Reordering the queue by dragging a row. The ids are frozen when the row is pressed, so a
// listing that arrives mid-drag neither moves the row under the pointer nor changes where it
// lands; the drop is reconciled with the list as it stands at release.

export const ESPACO_ENTRE_LINHAS = 12;

export interface Arrasto {
  id: number;
  dy: number;
  inicio: number;
  altura: number;
  ordem: number[];
  // The listed ids at the press.
  ids: readonly number[];
}

export function iniciarArrasto(
  id: number,
  y: number,
  alturaLinha: number,
  ids: readonly number[],
): Arrasto {
  return {
    id,
    dy: 0,
    inicio: y,
    altura: alturaLinha + ESPACO_ENTRE_LINHAS,
    ordem: [...ids],
    ids: [...ids],
  };
}

export function moverArrasto(arrasto: Arrasto, y: number): Arrasto {
  const dy = y - arrasto.inicio;
  const n = arrasto.ids.indexOf(arrasto.id);
  const alvo = Math.min(Math.max(n + Math.round(dy / arrasto.altura), 0), arrasto.ids.length - 1);
  const ordem = arrasto.ids.filter((id) => id !== arrasto.id);
  ordem.splice(alvo, 0, arrasto.id);
  return { ...arrasto, dy, ordem };
}

// The rows as drawn mid-drag: in the drop's order, leaving out the tasks that have gone and
// putting the ones that appeared since the press last.
export function linhasNoArrasto<T extends { id: number }>(arrasto: Arrasto, itens: readonly T[]) {
  const porId = new Map(itens.map((item) => [item.id, item]));
  const noArrasto = arrasto.ordem.flatMap((id) => porId.get(id) ?? []);
  const novos = itens.filter((item) => !arrasto.ids.includes(item.id));
  return [...noArrasto, ...novos];
}

// The vertical shift of each listed row, in the listed order. The rows keep that order in the
// document while dragging, since a row moved there loses the pointer it holds: the others step
// to their places in the drop's order, and the dragged one follows the pointer.
export function deslocamentos(arrasto: Arrasto, itens: readonly { id: number }[]): number[] {
  const desenhadas = linhasNoArrasto(arrasto, itens).map((item) => item.id);
  const n = arrasto.ids.indexOf(arrasto.id);
  return itens.map((item, i) =>
    item.id === arrasto.id
      ? arrasto.dy + (n - i) * arrasto.altura
      : (desenhadas.indexOf(item.id) - i) * arrasto.altura,
  );
}

// The ids to send at the release, every task included, or null when the order stays.
export function soltarArrasto(arrasto: Arrasto, itens: readonly { id: number }[]): number[] | null {
  const ordem = linhasNoArrasto(arrasto, itens).map((item) => item.id);
  const mudou = ordem.some((id, i) => id !== itens[i].id);
  return mudou ? ordem : null;
}
