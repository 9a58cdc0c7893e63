import { juntarClasses } from './juntarClasses';

export interface OpcaoSegmentado<T> {
  valor: T;
  rotulo: string;
}

export interface PropsSegmentado<T> {
  opcoes: readonly OpcaoSegmentado<T>[];
  valor: T;
  aoMudar: (valor: T) => void;
  rotulo?: string;
}

export function Segmentado<T>({ opcoes, valor, aoMudar, rotulo }: PropsSegmentado<T>) {
  return (
    <div className="segmentado" role="group" aria-label={rotulo}>
      {opcoes.map((opcao) => (
        <button
          key={String(opcao.valor)}
          type="button"
          className={juntarClasses('segmentado-opcao', opcao.valor === valor && 'segmentado-ativo')}
          aria-pressed={opcao.valor === valor}
          onClick={() => aoMudar(opcao.valor)}
        >
          {opcao.rotulo}
        </button>
      ))}
    </div>
  );
}
