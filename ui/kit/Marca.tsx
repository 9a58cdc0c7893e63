// The brand mark: the amber square with the double chevron.
export interface PropsMarca {
  tamanho?: number;
  raio?: number;
  className?: string;
}

export function Marca({ tamanho = 22, raio = 6, className }: PropsMarca) {
  return (
    <svg
      className={className}
      width={tamanho}
      height={tamanho}
      viewBox="0 0 24 24"
      aria-hidden="true"
      focusable="false"
    >
      <rect width="24" height="24" rx={raio} fill="#F2B035" />
      <path
        d="M6 7l5 5-5 5M12 7l5 5-5 5"
        fill="none"
        stroke="#111214"
        strokeWidth="2.4"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
