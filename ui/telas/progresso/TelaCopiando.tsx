import { useEffect, useState } from 'react';
import {
  formatarInteiro,
  formatarRelogio,
  partesTamanho,
  partesVelocidade,
} from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { usePercentual } from '../../estado/usePercentual';
import { BarraProgresso } from '../../kit/BarraProgresso';
import { Botao } from '../../kit/Botao';
import { Chip } from '../../kit/Chip';
import { Icone } from '../../kit/Icone';
import { traduzirJsx } from '../../kit/interpolar';
import { Metrica } from '../../kit/Metrica';
import { DialogoConflito } from '../copia/DialogoConflito';
import { numero, palavraEstado, segundosRestantes, totaisDaCopia } from '../copia/figuras';
import { ConfirmarCancelamento } from './ConfirmarCancelamento';
import { GraficoVelocidade } from './GraficoVelocidade';
import { PainelArquivo } from './PainelArquivo';
import { SeletorAoConcluir } from './SeletorAoConcluir';
import './progresso.css';

export function TelaCopiando() {
  const copia = useCopia();
  const { progresso, historico, conflitos, ativa, idAtivo } = copia;
  const percentual = Math.floor(usePercentual());
  const [cancelando, setCancelando] = useState(false);
  const [vendoConflitos, setVendoConflitos] = useState(false);
  // Closed by itself with the last conflict; later conflicts wait for the chip again.
  const semConflitos = conflitos.length === 0;
  useEffect(() => {
    if (semConflitos) setVendoConflitos(false);
  }, [semConflitos]);

  const totais = totaisDaCopia(progresso, ativa);
  const estado = palavraEstado(progresso, ativa?.modo);
  const pausado = progresso?.pausado === true;
  const erros = numero(progresso?.erros);
  const [velocidade, unidadeVelocidade] = partesVelocidade(numero(progresso?.velocidade));
  const [copiado, unidadeCopiado] = partesTamanho(numero(progresso?.bytesCopiados));
  const [total, unidadeTotal] = partesTamanho(totais.bytes);
  const restante = pausado ? '--:--' : formatarRelogio(segundosRestantes(progresso, totais.bytes));

  return (
    <div className="cp-tela">
      <h1 className="cp-rota">
        {traduzirJsx('De {origem} para {destino}', {
          origem: <span className="mono">{copia.origemDaCopia}</span>,
          destino: <span className="mono">{copia.destinoDaCopia}</span>,
        })}
      </h1>

      <div className="cp-cabeca">
        <div className="cp-percentual">
          <span className="cp-numero">{percentual}</span>
          <span className="cp-sinal">%</span>
          <span className="cp-estado">{traduzir(estado.texto, estado.valores)}</span>
        </div>
        {conflitos.length > 0 && (
          <Chip alerta icone="alerta" onClick={() => setVendoConflitos(true)}>
            {conflitos.length === 1
              ? traduzir('1 conflito aguardando')
              : traduzir('{n} conflitos aguardando', { n: formatarInteiro(conflitos.length) })}
          </Chip>
        )}
      </div>

      <BarraProgresso variante="total" valor={percentual} rotulo={traduzir('Progresso total')} />

      <div className="cp-legenda">
        <span>
          {traduzir('Copiado')}
          {erros > 0 && (
            <>
              {' · '}
              <span className="cp-com-erro">
                {erros === 1
                  ? traduzir('1 com erro')
                  : traduzir('{n} com erro', { n: formatarInteiro(erros) })}
              </span>
            </>
          )}
        </span>
        {progresso && (
          <span>
            {traduzir('Tempo decorrido {tempo}', {
              tempo: formatarRelogio(numero(progresso.decorridoMs) / 1000),
            })}
          </span>
        )}
      </div>

      {progresso?.desconectada && (
        <div className="cp-desconectada" role="alert">
          <Icone nome="alerta" />
          <span>
            <strong>
              {traduzir('A unidade {unidade} foi desconectada.', {
                unidade: progresso.desconectada,
              })}
            </strong>{' '}
            {traduzir(
              'Reconecte para continuar: a cópia retoma sozinha, do arquivo em que parou. Nada do que já foi copiado se perde.',
            )}
          </span>
        </div>
      )}

      <div className="cp-metricas">
        <Metrica rotulo={traduzir('Velocidade')} valor={velocidade} unidade={unidadeVelocidade} />
        <Metrica rotulo={traduzir('Restante')} valor={restante} />
        <Metrica
          rotulo={traduzir('Transferido')}
          valor={unidadeCopiado === unidadeTotal ? copiado : `${copiado} ${unidadeCopiado}`}
          unidade={`/ ${total} ${unidadeTotal}`}
        />
        <Metrica
          rotulo={traduzir('Arquivos')}
          valor={formatarInteiro(
            numero(progresso?.arquivosCopiados) + numero(progresso?.arquivosPulados),
          )}
          unidade={`/ ${formatarInteiro(totais.arquivos)}`}
        />
      </div>

      <div className="cp-paineis">
        <GraficoVelocidade historico={historico} />
        <PainelArquivo progresso={progresso} />
      </div>

      <div className="cp-rodape">
        <SeletorAoConcluir />
        <div className="cp-rodape-acoes">
          <Botao disabled={idAtivo === null} onClick={() => setCancelando(true)}>
            {traduzir('Cancelar')}
          </Botao>
          {pausado ? (
            <Botao variante="primario" icone="iniciar" onClick={copia.retomar}>
              {traduzir('Retomar')}
            </Botao>
          ) : (
            <Botao
              variante="primario"
              icone="pausar"
              disabled={idAtivo === null}
              onClick={copia.pausar}
            >
              {traduzir('Pausar')}
            </Botao>
          )}
        </div>
      </div>

      <ConfirmarCancelamento
        aberto={cancelando}
        copiados={numero(progresso?.arquivosCopiados)}
        total={totais.arquivos}
        aoFechar={() => setCancelando(false)}
        aoCancelar={() => {
          setCancelando(false);
          copia.cancelar();
        }}
      />
      <DialogoConflito aberto={vendoConflitos} aoFechar={() => setVendoConflitos(false)} />
    </div>
  );
}
