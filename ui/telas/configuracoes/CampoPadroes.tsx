import { useEffect, useRef, useState } from 'react';
import { salvarConfig } from '../../base/config';
import { traduzir } from '../../base/idioma';

// The ignore patterns edit a text of their own, written when the field loses focus, and when it
// goes away with an edit not yet written (leaving the screen removes it without a blur).
export function CampoPadroes({ padroes }: { padroes: string }) {
  const [texto, setTexto] = useState(padroes);
  const editado = useRef<string | null>(null);

  // A write from elsewhere ("Restaurar padrões") shows here unless an edit is under way.
  useEffect(() => {
    if (editado.current === null) setTexto(padroes);
  }, [padroes]);

  const gravar = () => {
    if (editado.current === null) return;
    const valor = editado.current;
    editado.current = null;
    salvarConfig({ padroes: valor });
  };
  useEffect(
    () => () => {
      if (editado.current !== null) salvarConfig({ padroes: editado.current });
    },
    [],
  );

  return (
    <input
      className="config-padroes mono"
      type="text"
      spellCheck={false}
      value={texto}
      placeholder="*.tmp, ~$*, node_modules"
      aria-label={traduzir('Padrões ignorados')}
      onChange={(evento) => {
        editado.current = evento.target.value;
        setTexto(evento.target.value);
      }}
      onBlur={gravar}
    />
  );
}
