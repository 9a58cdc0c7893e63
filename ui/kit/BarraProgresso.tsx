import { juntarClasses } from './juntarClasses';

export type VarianteProgresso = 'total' | 'fina' | 'unidade' | 'arquivo';

export interface PropsBarraProgresso {
  valor: number;
  buffer?: number;
  variante?: VarianteProgresso;
  selecionada?: boolean;
  rotulo?: string;
}

// A drive bar turns critical above this share of used space.
const LIMITE_CRITICO = 80;

const limitar = (valor: number, maximo: number) =>
  Number.isFinite(valor) ? Math.min(Math.max(valor, 0), maximo) : 0;

export function BarraProgresso({
  valor,
  buffer = 0,
  variante = 'total',
  selecionada,
  rotulo,
}: PropsBarraProgresso) {
  const preenchido = limitar(valor, 100);
  const reserva = limitar(buffer, 100 - preenchido);
  return (
    <div
      className={juntarClasses(
        'progresso',
        `progresso-${variante}`,
        selecionada && 'progresso-sel',
        variante === 'unidade' && preenchido > LIMITE_CRITICO && 'progresso-critica',
      )}
      role="progressbar"
      aria-label={rotulo}
      aria-valuenow={Math.round(preenchido)}
      aria-valuemin={0}
      aria-valuemax={100}
    >
      <div className="progresso-preenchido" style={{ width: `${preenchido}%` }} />
      {reserva > 0 && <div className="progresso-buffer" style={{ width: `${reserva}%` }} />}
    </div>
  );
}
