import { notificacao } from '../ponte/servicos';
import { noAplicativo } from '../ponte';

// The permission is asked once for the page's life; a question that failed is asked again.
let permitido: boolean | null = null;

export async function notificar(titulo: string, corpo: string): Promise<void> {
  if (!noAplicativo) return;
  try {
    if (permitido === null) {
      let concedida = (await notificacao.permitida()) === true;
      if (!concedida) concedida = (await notificacao.pedirPermissao()) === 'granted';
      permitido = concedida;
    }
    if (permitido) await notificacao.mostrar(titulo, corpo);
  } catch {
    // Notifications are a courtesy; nothing is reported.
  }
}
