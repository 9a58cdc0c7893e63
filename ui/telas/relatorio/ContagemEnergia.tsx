import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit/Botao';
import { Modal } from '../../kit/Modal';
import type { Contagem } from './useAcaoAposCopia';

const textos = {
  desligar: {
    titulo: 'O computador vai desligar em {n} s',
    texto: 'A cópia terminou e “Ao concluir” estava em Desligar.',
    parar: 'Não desligar',
  },
  suspender: {
    titulo: 'O computador vai suspender em {n} s',
    texto: 'A cópia terminou e “Ao concluir” estava em Suspender.',
    parar: 'Não suspender',
  },
} as const;

export function ContagemEnergia({
  contagem,
  aoParar,
}: {
  contagem: Contagem | null;
  aoParar: () => void;
}) {
  if (!contagem) return null;
  const t = textos[contagem.acao];
  return (
    <Modal
      aberto
      aoFechar={aoParar}
      tipo="alerta"
      icone="desligar"
      titulo={traduzir(t.titulo, { n: contagem.restante })}
      acoes={
        <Botao variante="primario" onClick={aoParar}>
          {traduzir(t.parar)}
        </Botao>
      }
    >
      {traduzir(t.texto)}
    </Modal>
  );
}
