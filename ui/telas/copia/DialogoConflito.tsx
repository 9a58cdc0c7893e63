import { useEffect, useState } from 'react';
import { formatarDataHora, formatarInteiro } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { traduzirJsx } from '../../kit/interpolar';
import { Modal } from '../../kit/Modal';
import type { SeJaExistir } from '../../ponte/tipos';
import { nomeDoArquivo, nomeManterAmbos, ultimasDuasPartes } from './caminhos';
import { maisNovo } from './figuras';
import { AcaoConflito } from './AcaoConflito';
import { FalhaConflito } from './FalhaConflito';
import { LadoConflito } from './LadoConflito';
import './conflito.css';

type Acao = Exclude<SeJaExistir, 'perguntar'>;

interface Props {
  aberto: boolean;
  aoFechar: () => void;
}

export function DialogoConflito({ aberto, aoFechar }: Props) {
  const { conflitos, resolver } = useCopia();
  const [aplicarAosProximos, setAplicarAosProximos] = useState(false);
  const [falha, setFalha] = useState<string | null>(null);
  useEffect(() => {
    if (aberto) {
      setAplicarAosProximos(false);
      setFalha(null);
    }
  }, [aberto]);

  // Closed by hand, any failure already shown inline goes with it.
  const fechar = () => {
    setFalha(null);
    aoFechar();
  };

  const atual = conflitos[0];
  // A rejection that comes after the dialog closed on its action, or took the last conflict
  // with it, is told on its own.
  if (!atual || !aberto) {
    return <FalhaConflito falha={falha} aoFechar={() => setFalha(null)} />;
  }
  const resto = conflitos.length - 1;
  const novo = maisNovo(atual);
  const comSegundos =
    novo !== null &&
    formatarDataHora(atual.escritaOrigem) === formatarDataHora(atual.escritaDestino);

  const escolher = (acao: Acao) => {
    const todos = aplicarAosProximos && resto > 0;
    if (todos || resto === 0) aoFechar();
    setFalha(null);
    resolver(todos ? [] : [atual.destino], acao).catch((erro: unknown) => setFalha(String(erro)));
  };

  return (
    <Modal
      aberto
      aoFechar={fechar}
      tipo="alerta"
      largura={640}
      titulo={traduzir('Este arquivo já existe no destino')}
      corpo={
        <div className="cf-corpo">
          <div className="cf-lados">
            <LadoConflito
              rotulo="Origem"
              caminho={atual.origem}
              tamanho={atual.tamanhoOrigem}
              escrita={atual.escritaOrigem}
              maisNovo={novo === 'origem'}
              comSegundos={comSegundos}
            />
            <LadoConflito
              rotulo="Destino"
              caminho={atual.destino}
              tamanho={atual.tamanhoDestino}
              escrita={atual.escritaDestino}
              maisNovo={novo === 'destino'}
              comSegundos={comSegundos}
            />
          </div>
          <div className="cf-acoes">
            <AcaoConflito
              primaria
              titulo="Substituir"
              linha={traduzir('Sobrescrever o arquivo do destino')}
              aoEscolher={() => escolher('substituir')}
            />
            <AcaoConflito
              titulo="Manter ambos"
              linha={<span className="mono">{nomeManterAmbos(nomeDoArquivo(atual.destino))}</span>}
              aoEscolher={() => escolher('manterAmbos')}
            />
            <AcaoConflito
              titulo="Substituir se mais novo"
              linha={traduzir('Compara a data de modificação')}
              aoEscolher={() => escolher('substituirSeMaisNovo')}
            />
            <AcaoConflito
              titulo="Pular"
              linha={traduzir('Não copiar este arquivo')}
              aoEscolher={() => escolher('pular')}
            />
          </div>
          {resto > 0 && (
            <label className="cf-aplicar">
              <input
                type="checkbox"
                checked={aplicarAosProximos}
                onChange={(e) => setAplicarAosProximos(e.target.checked)}
              />
              <span>
                {traduzirJsx(
                  resto === 1
                    ? 'Aplicar aos próximos {n} conflito'
                    : 'Aplicar aos próximos {n} conflitos',
                  { n: <span className="mono">{formatarInteiro(resto)}</span> },
                )}
              </span>
            </label>
          )}
          {falha && (
            <div className="cf-falha" role="alert">
              {traduzir(falha)}
            </div>
          )}
        </div>
      }
    >
      <span className="mono">{ultimasDuasPartes(atual.destino)}</span>
    </Modal>
  );
}
