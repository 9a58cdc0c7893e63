import type { ButtonHTMLAttributes } from 'react';
import { Icone } from './Icone';
import { juntarClasses } from './juntarClasses';

export interface PropsBotaoIcone extends ButtonHTMLAttributes<HTMLButtonElement> {
  icone: string;
  rotulo: string;
}

export function BotaoIcone({
  icone,
  rotulo,
  className,
  type = 'button',
  ...resto
}: PropsBotaoIcone) {
  return (
    <button
      {...resto}
      type={type}
      className={juntarClasses('btn-icone', className)}
      aria-label={rotulo}
      title={rotulo}
    >
      <Icone nome={icone} tamanho={16} />
    </button>
  );
}
