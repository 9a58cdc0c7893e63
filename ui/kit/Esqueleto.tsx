export interface PropsEsqueleto {
  largura?: number | string;
  altura?: number | string;
  raio?: number | string;
}

export function Esqueleto({ largura = '100%', altura = 14, raio = 5 }: PropsEsqueleto) {
  return (
    <span
      className="esqueleto"
      aria-hidden="true"
      style={{ width: largura, height: altura, borderRadius: raio }}
    />
  );
}
