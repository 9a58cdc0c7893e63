import { traduzir } from '../../base/idioma';
import { Botao } from '../../kit';
import type { Modo } from '../../ponte/tipos';
import { rotuloIniciar } from './opcoes';
import { ResumoRodape } from './ResumoRodape';

interface Props {
  temOrigens: boolean;
  contando: boolean;
  bytes: number;
  arquivos: number;
  segundos: number | null;
  modo: Modo;
  desabilitado: boolean;
  aoAdicionarNaFila: () => void;
  aoIniciar: () => void;
}

export function RodapeNovaCopia({
  modo,
  desabilitado,
  aoAdicionarNaFila,
  aoIniciar,
  ...resumo
}: Props) {
  return (
    <>
      <ResumoRodape {...resumo} />
      <div className="nc-botoes">
        <Botao disabled={desabilitado} onClick={aoAdicionarNaFila}>
          {traduzir('Adicionar à fila')}
        </Botao>
        <Botao variante="primario" icone="rapido" disabled={desabilitado} onClick={aoIniciar}>
          {rotuloIniciar(modo)}
        </Botao>
      </div>
    </>
  );
}
