import { juntarClasses } from './juntarClasses';

export interface Aba<T extends string> {
  id: T;
  rotulo: string;
}

export interface PropsAbas<T extends string> {
  abas: readonly Aba<T>[];
  ativa: T;
  aoMudar: (id: T) => void;
  rotulo?: string;
}

export function Abas<T extends string>({ abas, ativa, aoMudar, rotulo }: PropsAbas<T>) {
  return (
    <div className="abas" role="tablist" aria-label={rotulo}>
      {abas.map((aba) => (
        <button
          key={aba.id}
          type="button"
          role="tab"
          className={juntarClasses('aba', aba.id === ativa && 'aba-ativa')}
          aria-selected={aba.id === ativa}
          onClick={() => aoMudar(aba.id)}
        >
          {aba.rotulo}
        </button>
      ))}
    </div>
  );
}
