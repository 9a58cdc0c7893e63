import type { KeyboardEvent } from 'react';
import { formatarRelogio, partesVelocidade } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { bytesFeitos } from '../../estado/percentual';
import { useCopia } from '../../estado/useCopia';
import { useEstado } from '../../estado/useEstado';
import { usePercentual } from '../../estado/usePercentual';
import { BarraProgresso, BotaoIcone, Icone, Selo, juntarClasses } from '../../kit';

// The page's own running copy, first on the queue screen; a click goes back to it.
export function CartaoCopiaAtual() {
  const { idAtivo, relatorio, progresso, ativa, origemDaCopia, destinoDaCopia, pausar, retomar } =
    useCopia();
  const { irPara } = useEstado();
  const percentual = usePercentual();
  if (idAtivo === null || relatorio) return null;

  const total = Math.max(ativa?.totalBytes ?? 0, progresso?.bytesEncontrados ?? 0);
  const velocidade = progresso?.velocidade ?? 0;
  const restante = velocidade > 0 ? Math.max(0, total - bytesFeitos(progresso)) / velocidade : NaN;
  const pausado = progresso?.pausado ?? false;
  const rota = `${origemDaCopia} → ${destinoDaCopia}`;

  let detalhe: string;
  if (progresso?.desconectada) {
    detalhe = traduzir('aguardando {unidade}', { unidade: progresso.desconectada });
  } else {
    detalhe = `${Math.floor(percentual)}%`;
    if (!pausado) {
      detalhe += ` · ${partesVelocidade(velocidade).join(' ')} · ${formatarRelogio(restante)}`;
    }
  }

  const abrir = () => irPara('copiando');
  const tecla = (evento: KeyboardEvent<HTMLDivElement>) => {
    if (evento.target !== evento.currentTarget) return;
    if (evento.key === 'Enter' || evento.key === ' ') {
      evento.preventDefault();
      abrir();
    }
  };

  return (
    <div
      className={juntarClasses(
        'cartao',
        'fila-item',
        'fila-atual',
        pausado ? 'fila-pausada' : 'fila-copiando',
      )}
      role="button"
      tabIndex={0}
      title={traduzir('Voltar para a cópia em andamento')}
      onClick={abrir}
      onKeyDown={tecla}
    >
      <div className="fila-alca fila-alca-fixa">
        <Icone nome="copiar" tamanho={16} />
      </div>
      <div className="fila-conteudo">
        <div className="fila-linha1">
          <span className="fila-nome">{ativa?.nome}</span>
          {pausado ? (
            <Selo tipo="neutro">{traduzir('Pausado')}</Selo>
          ) : (
            <Selo tipo="ativo">{traduzir(ativa?.modo === 'mover' ? 'Movendo' : 'Copiando')}</Selo>
          )}
        </div>
        <div className="fila-rota mono" title={rota}>
          {rota}
        </div>
        <div className="fila-linha3">
          <div className="fila-barra">
            <BarraProgresso
              variante="fina"
              valor={percentual}
              rotulo={traduzir('Progresso da cópia')}
            />
          </div>
          <span className="fila-detalhe mono">{detalhe}</span>
        </div>
      </div>
      <div className="fila-botoes" onClick={(evento) => evento.stopPropagation()}>
        <BotaoIcone
          icone={pausado ? 'iniciar' : 'pausar'}
          rotulo={traduzir(pausado ? 'Retomar' : 'Pausar')}
          onClick={pausado ? retomar : pausar}
        />
        <span className="fila-vaga" />
      </div>
    </div>
  );
}
