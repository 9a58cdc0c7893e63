import { useEffect, useState } from 'react';
import { useConfig } from '../../base/config';
import {
  formatarDuracao,
  formatarInteiro,
  formatarTamanho,
  partesVelocidade,
} from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { Abas } from '../../kit/Abas';
import { BarraProgresso } from '../../kit/BarraProgresso';
import { Botao } from '../../kit/Botao';
import { Icone } from '../../kit/Icone';
import { traduzirJsx } from '../../kit/interpolar';
import { Metrica } from '../../kit/Metrica';
import { exportar_relatorio } from '../../ponte/comandos';
import type { Algoritmo } from '../../ponte/tipos';
import { abridor, dialogo } from '../../ponte/servicos';
import { ultimasDuasPartes } from '../copia/caminhos';
import { DialogoConflito } from '../copia/DialogoConflito';
import { tituloRelatorio, velocidadeMedia } from '../copia/figuras';
import { ContagemEnergia } from './ContagemEnergia';
import { ListaConflitos } from './ListaConflitos';
import { ListaErros } from './ListaErros';
import { ListaSimples } from './ListaSimples';
import { useAbaRelatorio } from './useAbaRelatorio';
import { useAcaoAposCopia } from './useAcaoAposCopia';
import './relatorio.css';

const nomesAlgoritmo: Readonly<Record<Algoritmo, string>> = {
  xxh3: 'xxHash3',
  blake3: 'BLAKE3',
  sha256: 'SHA-256',
};

const motivosPulo = {
  identico: 'idêntico ao destino (mesmo tamanho e data)',
  jaExistia: 'já existia no destino',
  filtro: 'filtrado',
} as const;

const ignorar = () => {};

export function TelaConcluido() {
  const copia = useCopia();
  const { relatorio, destinoDaCopia } = copia;
  const { config } = useConfig();
  const [aba, setAba] = useAbaRelatorio(relatorio);
  const [resolvendo, setResolvendo] = useState(false);
  const [falha, setFalha] = useState<string | null>(null);
  const { contagem, parar } = useAcaoAposCopia();
  const semConflitos = copia.conflitos.length === 0;
  useEffect(() => {
    if (semConflitos) setResolvendo(false);
  }, [semConflitos]);
  if (!relatorio) return null;

  const limpo =
    !relatorio.cancelada && relatorio.totalErros === 0 && relatorio.totalConflitos === 0;
  const titulo = tituloRelatorio(relatorio);
  const destino = <span className="mono">{destinoDaCopia}</span>;
  const tamanho = <span className="mono">{formatarTamanho(relatorio.bytesCopiados)}</span>;
  const tempo = <span className="mono">{formatarDuracao(relatorio.duracaoMs)}</span>;
  const [velocidade, unidadeVelocidade] = partesVelocidade(velocidadeMedia(relatorio));

  const exportar = async () => {
    setFalha(null);
    try {
      const caminho = await dialogo.salvar({
        title: traduzir('Exportar relatório'),
        defaultPath: 'relatorio-velkora-copy.csv',
        filters: [{ name: traduzir('Planilha CSV'), extensions: ['csv'] }],
      });
      if (caminho) await exportar_relatorio(relatorio.id, caminho);
    } catch (erro) {
      setFalha(String(erro));
    }
  };

  const mostrando = (mostrados: number, total: number) =>
    mostrados < total && (
      <div className="vk-mostrando">
        {traduzir('Mostrando {mostrados} de {total}. O relatório exportado tem todos.', {
          mostrados: formatarInteiro(mostrados),
          total: formatarInteiro(total),
        })}
      </div>
    );

  return (
    <div className="vk-tela">
      <div className="vk-corpo">
        <div className="vk-cabeca">
          <div className={limpo ? 'vk-selo vk-selo-ok' : 'vk-selo vk-selo-atencao'}>
            {limpo ? (
              <svg width="30" height="30" viewBox="0 0 24 24" aria-hidden="true">
                <path
                  d="M5 12l5 5 9-10"
                  fill="none"
                  stroke="currentColor"
                  strokeWidth="2.4"
                  strokeLinecap="round"
                  strokeLinejoin="round"
                />
              </svg>
            ) : (
              <Icone nome="alerta" tamanho={28} />
            )}
          </div>
          <div className="vk-titulos">
            <h1 className="vk-titulo">{traduzir(titulo.texto, titulo.valores)}</h1>
            <div className="vk-subtitulo">
              {relatorio.renomeados > 0 && relatorio.bytesCopiados === 0
                ? relatorio.renomeados === 1
                  ? traduzirJsx('{tamanho} movidos (1 item renomeado) em {tempo} para {destino}', {
                      tamanho,
                      tempo,
                      destino,
                    })
                  : traduzirJsx(
                      '{tamanho} movidos ({n} itens renomeados) em {tempo} para {destino}',
                      {
                        tamanho,
                        n: <span className="mono">{formatarInteiro(relatorio.renomeados)}</span>,
                        tempo,
                        destino,
                      },
                    )
                : traduzirJsx('{tamanho} copiados em {tempo} para {destino}', {
                    tamanho,
                    tempo,
                    destino,
                  })}
            </div>
          </div>
        </div>

        <div className="vk-metricas">
          <Metrica
            rotulo={traduzir('Velocidade média')}
            valor={velocidade}
            unidade={unidadeVelocidade}
          />
          <Metrica
            rotulo={traduzir('Copiados')}
            valor={formatarInteiro(relatorio.arquivosCopiados)}
          />
          <Metrica rotulo={traduzir('Pulados')} valor={formatarInteiro(relatorio.totalPulados)} />
          <Metrica
            rotulo={traduzir('Erros')}
            valor={formatarInteiro(relatorio.totalErros)}
            alerta={relatorio.totalErros > 0}
          />
        </div>

        {relatorio.arquivosVerificados > 0 && (
          <div className="cartao vk-verificacao">
            <Icone nome="verificado" />
            <span>
              {traduzir('Verificação de integridade · {algoritmo}', {
                algoritmo: nomesAlgoritmo[config.algoritmo] ?? nomesAlgoritmo.xxh3,
              })}
            </span>
            <span className="mono vk-verificados">
              {formatarInteiro(relatorio.arquivosVerificados)} /{' '}
              {formatarInteiro(relatorio.arquivosCopiados)} ok
            </span>
            <BarraProgresso
              variante="fina"
              valor={
                (100 * relatorio.arquivosVerificados) / Math.max(1, relatorio.arquivosCopiados)
              }
            />
          </div>
        )}

        <div className="cartao vk-listas" data-menu-proprio="">
          <Abas
            rotulo={traduzir('Detalhes')}
            ativa={aba}
            aoMudar={setAba}
            abas={[
              {
                id: 'erros',
                rotulo: traduzir('Erros ({n})', { n: formatarInteiro(relatorio.totalErros) }),
              },
              ...(relatorio.totalConflitos > 0
                ? [
                    {
                      id: 'conflitos' as const,
                      rotulo: traduzir('Conflitos ({n})', {
                        n: formatarInteiro(relatorio.totalConflitos),
                      }),
                    },
                  ]
                : []),
              {
                id: 'pulados',
                rotulo: traduzir('Pulados ({n})', { n: formatarInteiro(relatorio.totalPulados) }),
              },
              {
                id: 'substituidos',
                rotulo: traduzir('Substituídos ({n})', {
                  n: formatarInteiro(relatorio.totalSubstituidos),
                }),
              },
            ]}
          />
          <div className="vk-linhas selecionavel">
            {aba === 'erros' && (
              <>
                <ListaErros erros={relatorio.erros} aoFalhar={setFalha} />
                {mostrando(relatorio.erros.length, relatorio.totalErros)}
              </>
            )}
            {aba === 'conflitos' && (
              <ListaConflitos
                conflitos={relatorio.conflitos}
                total={relatorio.totalConflitos}
                podeResolver={!relatorio.cancelada && !semConflitos}
                aoResolver={() => setResolvendo(true)}
              />
            )}
            {aba === 'pulados' && (
              <>
                <ListaSimples
                  vazia={traduzir('Nenhum arquivo pulado.')}
                  linhas={relatorio.pulados.map((p) => ({
                    caminho: p.caminho,
                    titulo: ultimasDuasPartes(p.caminho),
                    detalhe: traduzir(motivosPulo[p.motivo] ?? p.motivo),
                  }))}
                />
                {mostrando(relatorio.pulados.length, relatorio.totalPulados)}
              </>
            )}
            {aba === 'substituidos' && (
              <>
                <ListaSimples
                  vazia={traduzir('Nenhum arquivo substituído.')}
                  linhas={relatorio.substituidos.map((caminho) => ({ caminho, titulo: caminho }))}
                />
                {mostrando(relatorio.substituidos.length, relatorio.totalSubstituidos)}
              </>
            )}
          </div>
        </div>
      </div>

      <div className="vk-rodape">
        <div className="vk-rodape-esquerda">
          <Botao variante="texto" icone="exportar" onClick={() => void exportar()}>
            {traduzir('Exportar relatório')}
          </Botao>
          {falha && (
            <span className="vk-falha" role="alert">
              {traduzir(falha)}
            </span>
          )}
        </div>
        <div className="vk-rodape-acoes">
          <Botao onClick={copia.encerrar}>{traduzir('Nova cópia')}</Botao>
          <Botao
            variante="primario"
            icone="pasta"
            onClick={() => {
              if (destinoDaCopia) abridor.mostrarNaPasta(destinoDaCopia).catch(ignorar);
            }}
          >
            {traduzir('Abrir pasta de destino')}
          </Botao>
        </div>
      </div>

      <DialogoConflito aberto={resolvendo} aoFechar={() => setResolvendo(false)} />
      <ContagemEnergia contagem={contagem} aoParar={parar} />
    </div>
  );
}
