import { telas } from './telas';

// A screen is mounted afresh on each visit, even where two ids share a component.
export function ConteudoTela({ tela }: { tela: string }) {
  const Tela = Object.hasOwn(telas, tela) ? telas[tela as keyof typeof telas] : undefined;
  return Tela ? <Tela key={tela} /> : null;
}
