import { useEstado } from '../estado';
import { AvisoInterrompida, ConfirmarSaida, ModalSobre } from './encaixes';

// The modals that may open over every screen; they are unmounted with the normal layout.
export function ModaisGlobais() {
  const { modal, abrirModal } = useEstado();
  return (
    <>
      {modal === 'sobre' && <ModalSobre aoFechar={() => abrirModal(null)} />}
      <AvisoInterrompida />
      <ConfirmarSaida />
    </>
  );
}
