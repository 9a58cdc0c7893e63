import { useLayoutEffect, useRef } from 'react';
import { noDoIcone } from './icones';
import { juntarClasses } from './juntarClasses';

export interface PropsIcone {
  nome: string;
  tamanho?: number;
  className?: string;
}

export function Icone({ nome, tamanho = 18, className }: PropsIcone) {
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const span = ref.current;
    if (!span) return;
    const no = noDoIcone(nome);
    span.replaceChildren(...(no ? [no] : []));
  }, [nome]);
  return (
    <span
      ref={ref}
      className={juntarClasses('icone', className)}
      style={{ width: tamanho, height: tamanho }}
      aria-hidden="true"
    />
  );
}
