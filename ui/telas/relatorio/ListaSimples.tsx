import type { ReactNode } from 'react';

export interface LinhaSimples {
  caminho: string;
  titulo: string;
  detalhe?: ReactNode;
}

export function ListaSimples({
  linhas,
  vazia,
}: {
  linhas: readonly LinhaSimples[];
  vazia: string;
}) {
  if (linhas.length === 0) return <div className="vk-vazia">{vazia}</div>;
  return (
    <>
      {linhas.map((linha, i) => (
        <div key={i} className="vk-linha">
          <span className="vk-caminho mono" title={linha.caminho}>
            {linha.titulo}
          </span>
          {linha.detalhe !== undefined && <span className="vk-mensagem">{linha.detalhe}</span>}
        </div>
      ))}
    </>
  );
}
