import { useEffect, useRef, useState } from 'react';
import { formatarInteiro } from '../base/formatos';
import { traduzir } from '../base/idioma';
import { tituloDaConclusao, useCopia } from '../estado';

// What a screen reader hears without the user looking: the end of the page's copy and new
// conflicts waiting for a decision. Polite, so it waits for what is being read.
export function AnuncioCopia() {
  const { relatorio, conflitos } = useCopia();
  const [texto, setTexto] = useState('');
  const antes = useRef({ relatorio, pendentes: conflitos.length });
  useEffect(() => {
    const anterior = antes.current;
    antes.current = { relatorio, pendentes: conflitos.length };
    if (relatorio && !anterior.relatorio) setTexto(tituloDaConclusao(relatorio));
    else if (!relatorio && conflitos.length > anterior.pendentes) {
      setTexto(
        conflitos.length === 1
          ? traduzir('1 conflito aguardando')
          : traduzir('{n} conflitos aguardando', { n: formatarInteiro(conflitos.length) }),
      );
    }
  }, [relatorio, conflitos.length]);
  return (
    <div className="so-leitor" role="status" aria-live="polite">
      {texto}
    </div>
  );
}
