export interface PropsInterruptor {
  ligado: boolean;
  aoMudar: (ligado: boolean) => void;
  rotulo?: string;
  desabilitado?: boolean;
}

export function Interruptor({ ligado, aoMudar, rotulo, desabilitado }: PropsInterruptor) {
  return (
    <button
      type="button"
      role="switch"
      className="interruptor"
      aria-checked={ligado}
      aria-label={rotulo}
      disabled={desabilitado}
      onClick={() => aoMudar(!ligado)}
    >
      <span className="interruptor-alca" />
    </button>
  );
}
