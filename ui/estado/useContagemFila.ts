import { useEffect, useState } from 'react';
import { criarListagem } from '../base/respostasEmOrdem';
import { listar_fila, ouvirFilaMudou } from '../ponte/comandos';
import { noAplicativo } from '../ponte';
import { tarefaAtiva } from './tarefasFila';

// The number of active queue tasks, for the sidebar. It lists at mount and when the queue
// says it changed; it never polls.
export function useContagemFila(): number {
  const [contagem, setContagem] = useState(0);
  useEffect(() => {
    if (!noAplicativo) return;
    const listagem = criarListagem(listar_fila, (linhas) =>
      setContagem(linhas.filter((linha) => tarefaAtiva(linha.estado)).length),
    );
    listagem.listar();
    const cancelar = ouvirFilaMudou(listagem.listar);
    return () => {
      listagem.parar();
      cancelar.then(
        (c) => c(),
        () => {},
      );
    };
  }, []);
  return contagem;
}
