import type { ButtonHTMLAttributes } from 'react';
import { Icone } from './Icone';
import { juntarClasses } from './juntarClasses';

export type VarianteBotao = 'primario' | 'secundario' | 'texto' | 'destrutivo';
export type TamanhoBotao = 'grande' | 'medio' | 'pequeno';

export interface PropsBotao extends ButtonHTMLAttributes<HTMLButtonElement> {
  variante?: VarianteBotao;
  tamanho?: TamanhoBotao;
  icone?: string;
}

export function Botao({
  variante = 'secundario',
  tamanho = 'grande',
  icone,
  className,
  type = 'button',
  children,
  ...resto
}: PropsBotao) {
  return (
    <button
      {...resto}
      type={type}
      className={juntarClasses('btn', `btn-${variante}`, `btn-${tamanho}`, className)}
    >
      {icone && <Icone nome={icone} tamanho={tamanho === 'pequeno' ? 14 : 16} />}
      {children}
    </button>
  );
}
