import { useEffect, useState } from 'react';
import { formatarDataHora, formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { Botao } from '../../kit/Botao';
import { traduzirJsx } from '../../kit/interpolar';
import { Modal } from '../../kit/Modal';
import { descartar_tarefa, tarefas_interrompidas } from '../../ponte/comandos';
import type { Diario } from '../../ponte/tipos';
import { noAplicativo } from '../../ponte';
import { interrompidas } from '../../estado/interrompidas';

export const ATRASO_INTERROMPIDAS_MS = 1200;

// The copies an earlier run left unfinished, offered one at a time, oldest first.
export function AvisoInterrompida() {
  const { idAtivo, retomarInterrompida } = useCopia();
  const [lista, setLista] = useState<readonly Diario[]>(interrompidas.lista);
  const [retomando, setRetomando] = useState(false);

  useEffect(() => {
    if (!noAplicativo || interrompidas.pedida) return;
    const espera = setTimeout(() => {
      interrompidas.pedida = true;
      tarefas_interrompidas()
        .then((itens) => {
          interrompidas.lista = itens;
          setLista(itens);
        })
        .catch(() => {});
    }, ATRASO_INTERROMPIDAS_MS);
    return () => clearTimeout(espera);
  }, []);

  const item = lista[0];
  if (!item) return null;

  const proximo = () => {
    interrompidas.lista = interrompidas.lista.filter((i) => i.id !== item.id);
    setLista(interrompidas.lista);
  };
  const descartar = () => {
    descartar_tarefa(item.id).catch(() => {});
    proximo();
  };
  const retomar = async () => {
    setRetomando(true);
    try {
      await retomarInterrompida(item);
    } catch {
      // The state left behind is the copy state's; the item simply goes.
    } finally {
      setRetomando(false);
      proximo();
    }
  };

  const { pedido } = item;
  const valores = {
    nome: <strong>{pedido.nome || pedido.origens[0]}</strong>,
    destino: <span className="mono">{pedido.destino}</span>,
    tamanho: <span className="mono">{formatarTamanho(pedido.bytesTotal ?? 0)}</span>,
    data: formatarDataHora(item.inicioMs),
  };
  return (
    <Modal
      aberto
      aoFechar={proximo}
      tipo="alerta"
      icone="repetir"
      titulo={traduzir('Uma cópia foi interrompida')}
      acoes={
        <>
          <Botao onClick={descartar}>{traduzir('Descartar')}</Botao>
          <Botao
            variante="primario"
            disabled={idAtivo !== null || retomando}
            onClick={() => void retomar()}
          >
            {traduzir('Retomar')}
          </Botao>
        </>
      }
    >
      {pedido.bytesTotal
        ? traduzirJsx(
            '{nome} para {destino} ({tamanho}), começada em {data}, não terminou (o app fechou ou o computador desligou). Retomar pula o que já foi copiado e refaz o que ficou pela metade.',
            valores,
          )
        : traduzirJsx(
            '{nome} para {destino}, começada em {data}, não terminou (o app fechou ou o computador desligou). Retomar pula o que já foi copiado e refaz o que ficou pela metade.',
            valores,
          )}
    </Modal>
  );
}
