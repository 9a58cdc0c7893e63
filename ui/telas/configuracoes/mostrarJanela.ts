import { janelaAtual } from '../../ponte/janela';

// Brings the window to the front, each step whatever became of the one before.
export async function mostrarJanela(): Promise<void> {
  await janelaAtual.mostrar().catch(() => {});
  await janelaAtual.desminimizar().catch(() => {});
  await janelaAtual.focar().catch(() => {});
}
