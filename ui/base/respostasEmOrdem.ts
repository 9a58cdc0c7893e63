// A listing asked again and again may be answered out of order. Each request is numbered when
// it is sent, and a reply older than the newest one applied is dropped, so a slow early reply
// never puts back a list that a later one already replaced.

export interface Listagem {
  // Sends a request; its reply is applied unless a newer one was applied first.
  listar(): void;
  // Replies to the requests sent so far are dropped: the caller has set the list itself.
  descartarPendentes(): void;
  // No reply is applied any more.
  parar(): void;
}

export function criarListagem<T>(
  pedir: () => Promise<T>,
  aplicar: (valor: T) => void,
  aoFalhar: (erro: unknown) => void = () => {},
): Listagem {
  let enviadas = 0;
  let aplicada = 0;
  let ativa = true;
  return {
    listar() {
      const numero = ++enviadas;
      pedir().then(
        (valor) => {
          if (!ativa || numero <= aplicada) return;
          aplicada = numero;
          aplicar(valor);
        },
        (erro) => {
          if (ativa) aoFalhar(erro);
        },
      );
    },
    descartarPendentes() {
      aplicada = enviadas;
    },
    parar() {
      ativa = false;
    },
  };
}
