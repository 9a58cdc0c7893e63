export type TipoGlifo = 'minimizar' | 'maximizar' | 'restaurar' | 'fechar';

const tracos: Record<TipoGlifo, string> = {
  minimizar: 'M1 6.5h10',
  maximizar: 'M1.5 1.5h9v9h-9z',
  // the front square, and the corner of the one behind it
  restaurar: 'M1.5 3.5h7v7h-7zM3.5 3.5v-2h7v7h-2',
  fechar: 'M1.5 1.5l9 9M10.5 1.5l-9 9',
};

// The window buttons' 12 px line glyphs.
export function GlifoJanela({ tipo }: { tipo: TipoGlifo }) {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true" focusable="false">
      <path d={tracos[tipo]} fill="none" stroke="currentColor" strokeWidth="1.2" />
    </svg>
  );
}
