import type { ButtonHTMLAttributes } from 'react';
import { Icone } from './Icone';
import { juntarClasses } from './juntarClasses';

export interface PropsChip extends ButtonHTMLAttributes<HTMLButtonElement> {
  ligado?: boolean;
  alerta?: boolean;
  icone?: string;
}

export function Chip({
  ligado = false,
  alerta = false,
  icone,
  className,
  type = 'button',
  children,
  ...resto
}: PropsChip) {
  return (
    <button
      {...resto}
      type={type}
      className={juntarClasses('chip', ligado && 'chip-ligado', alerta && 'chip-alerta', className)}
      aria-pressed={alerta ? undefined : ligado}
    >
      {icone ? (
        <Icone nome={icone} tamanho={14} />
      ) : (
        ligado && (
          <svg
            className="chip-marca"
            width="12"
            height="12"
            viewBox="0 0 24 24"
            fill="none"
            stroke="currentColor"
            strokeWidth="2.4"
            strokeLinecap="round"
            strokeLinejoin="round"
            aria-hidden="true"
          >
            <path d="M5 12l5 5 9-10" />
          </svg>
        )
      )}
      {children}
    </button>
  );
}
