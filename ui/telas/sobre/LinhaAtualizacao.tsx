import type { ReactNode } from 'react';
import { traduzir } from '../../base/idioma';
import { instalarAtualizacao, procurarAtualizacao, useAtualizacao } from '../../estado';
import { Botao, IndicadorCarregando } from '../../kit';

const verificar = () => void procurarAtualizacao(true);
const instalar = () => void instalarAtualizacao();

// The update state in About: a text on the left, the matching button on the right, and the
// found update's notes while it waits to be installed.
export function LinhaAtualizacao() {
  const { fase, versao, pct, notas, verificado } = useAtualizacao();
  let texto: string;
  let botao: ReactNode = null;
  switch (fase) {
    case 'procurando':
      texto = traduzir('Procurando atualizações…');
      botao = (
        <Botao tamanho="pequeno" disabled>
          <IndicadorCarregando tamanho={14} />
          {traduzir('Verificar atualizações')}
        </Botao>
      );
      break;
    case 'baixando':
      texto =
        pct === null
          ? traduzir('Baixando a versão {versao}…', { versao })
          : traduzir('Baixando a versão {versao}… {pct}%', { versao, pct });
      break;
    case 'pronta':
    case 'copiando':
      texto =
        fase === 'pronta'
          ? traduzir('A versão {versao} está pronta para instalar.', { versao })
          : traduzir('A versão {versao} está pronta. Instale quando a cópia terminar.', {
              versao,
            });
      botao = (
        <Botao variante="primario" tamanho="pequeno" onClick={instalar}>
          {traduzir('Instalar e reiniciar')}
        </Botao>
      );
      break;
    case 'erro':
      texto = traduzir('Não foi possível verificar as atualizações.');
      botao = (
        <Botao tamanho="pequeno" icone="sincronizar" onClick={verificar}>
          {traduzir('Tentar de novo')}
        </Botao>
      );
      break;
    default:
      texto = verificado
        ? traduzir('Você está na versão mais recente.')
        : traduzir('As atualizações são baixadas automaticamente.');
      botao = (
        <Botao tamanho="pequeno" icone="sincronizar" onClick={verificar}>
          {traduzir('Verificar atualizações')}
        </Botao>
      );
  }
  const mostrarNotas = (fase === 'pronta' || fase === 'copiando') && notas.length > 0;
  return (
    <div className="sobre-atualizacao">
      <div className="sobre-atualizacao-linha">
        <span className="sobre-atualizacao-texto" role="status">
          {texto}
        </span>
        {botao}
      </div>
      {mostrarNotas && (
        <ul className="sobre-notas">
          {notas.map((linha, i) => (
            <li key={i}>{linha}</li>
          ))}
        </ul>
      )}
    </div>
  );
}
