import { traduzir } from '../../base/idioma';
import type { AoConcluir } from '../../estado/tipos';
import { useCopia } from '../../estado/useCopia';
import { Selecao } from '../../kit/Selecao';

const acoes: readonly { valor: AoConcluir; rotulo: string; descricao?: string }[] = [
  { valor: 'nada', rotulo: 'Não fazer nada' },
  { valor: 'abrirPasta', rotulo: 'Abrir pasta' },
  { valor: 'suspender', rotulo: 'Suspender', descricao: 'Com 60 s para cancelar' },
  { valor: 'desligar', rotulo: 'Desligar', descricao: 'Com 60 s para cancelar' },
];

export function SeletorAoConcluir() {
  const { aoConcluir, setAoConcluir } = useCopia();
  return (
    <div className="cp-ao-concluir">
      <span className="cp-ao-concluir-rotulo">{traduzir('Ao concluir')}</span>
      <Selecao
        opcoes={acoes.map((a) => ({
          valor: a.valor,
          rotulo: traduzir(a.rotulo),
          descricao: a.descricao && traduzir(a.descricao),
        }))}
        valor={aoConcluir}
        aoMudar={(valor: AoConcluir) => setAoConcluir(valor)}
        rotuloAcessivel={traduzir('Ao concluir')}
        largura={190}
        abrirParaCima
      />
    </div>
  );
}
