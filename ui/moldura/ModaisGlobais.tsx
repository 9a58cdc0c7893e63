import { useEstado } from '../estado';
import { AvisoInterrompida, ConfirmarSaida, ModalSobre } from './encaixes';

export interface PropsModaisGlobais {
  // the quit request the layout holds until the confirmation takes it
  pedindoSair: boolean;
  aoAtenderSair: () => void;
}

// The modals that may open over every screen; they are unmounted with the normal layout.
export function ModaisGlobais({ pedindoSair, aoAtenderSair }: PropsModaisGlobais) {
  const { modal, abrirModal } = useEstado();
  return (
    <>
      {modal === 'sobre' && <ModalSobre aoFechar={() => abrirModal(null)} />}
      <AvisoInterrompida />
      <ConfirmarSaida pedindo={pedindoSair} aoAtender={aoAtenderSair} />
    </>
  );
}
