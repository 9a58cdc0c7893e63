import { useState } from 'react';
import { useConfig } from '../../base/config';
import { traduzir } from '../../base/idioma';
import { localizarCaminho, useCopia, useEstado } from '../../estado';
import { useUnidades } from '../../estado/useUnidades';
import { useVelocidades } from '../../estado/useVelocidades';
import { Botao, Pagina, Segmentado } from '../../kit';
import { dialogo } from '../../ponte/servicos';
import { naJanela } from '../../ponte/transporte';
import { CartaoDestino } from './CartaoDestino';
import { CartaoOrigem } from './CartaoOrigem';
import { segundosEstimados, vazaoEstimada, vazaoSobLimite } from './estimativa';
import { LinhaOpcoes } from './LinhaOpcoes';
import { ListaOrigens } from './ListaOrigens';
import { ModaisInicio } from './ModaisInicio';
import { modos } from './opcoes';
import { resumoOrigens } from './resumoOrigens';
import { RodapeNovaCopia } from './RodapeNovaCopia';
import { useArrastoOrigens } from './useArrastoOrigens';
import { useInicio } from './useInicio';
import './novaCopia.css';

export function TelaNovaCopia() {
  const copia = useCopia();
  const { irPara } = useEstado();
  const { config } = useConfig();
  const { unidades } = useUnidades();
  const { velocidades } = useVelocidades();
  const { rascunho, totalBytes, totalArquivos, totalPastas, adicionarOrigens } = copia;
  const arrastando = useArrastoOrigens(adicionarOrigens);

  const localDestino = localizarCaminho(unidades, rascunho.destino);
  const unidadeDestino = localDestino.tipo === 'unidade' ? localDestino.unidade : null;
  const desconectada = localDestino.tipo === 'desconectada' ? localDestino.pontoDeMontagem : null;
  const localOrigem = localizarCaminho(unidades, rascunho.origens[0]?.caminho);
  const unidadeOrigem = localOrigem.tipo === 'unidade' ? localOrigem.unidade : null;
  const mesmaUnidade = unidadeDestino !== null && unidadeDestino.raiz === unidadeOrigem?.raiz;
  const segundos = segundosEstimados(
    vazaoSobLimite(
      vazaoEstimada(velocidades, unidadeOrigem, unidadeDestino),
      config.limiteVelocidade,
    ),
    totalBytes,
    rascunho.modo === 'mover' && mesmaUnidade,
  );
  const resumo = resumoOrigens(rascunho.origens);
  const temOrigens = rascunho.origens.length > 0;

  const inicio = useInicio(
    {
      destino: rascunho.destino,
      desconectada,
      modo: rascunho.modo,
      totalBytes,
      unidadeDestino,
      mesmaUnidade,
    },
    copia,
  );

  const escolherDestino = () => {
    inicio.fecharModal();
    copia.setEscolhendoDestino(true);
    irPara('unidades');
  };

  // Outside the program's window there is no file dialog: it answers null at once, as a
  // cancelled one does, and the page says why nothing opened.
  const [semDialogo, definirSemDialogo] = useState(false);

  // A cancelled dialog answers null and changes nothing.
  const escolherOrigens = (pastas: boolean) => {
    dialogo
      .abrir({
        directory: pastas,
        multiple: true,
        title: pastas
          ? traduzir('Escolher pastas para copiar')
          : traduzir('Escolher arquivos para copiar'),
      })
      .then((escolha) => {
        if (escolha === null) {
          if (!naJanela) definirSemDialogo(true);
          return;
        }
        return adicionarOrigens(Array.isArray(escolha) ? escolha : [escolha]);
      })
      .catch(() => {});
  };

  const [subtitulo1, subtitulo2] = traduzir(
    'Arraste arquivos ou pastas para cá, ou\nescolha a origem.',
  ).split('\n');

  return (
    <>
      <Pagina
        titulo={traduzir('Nova cópia')}
        subtitulo={
          <>
            {subtitulo1}
            <br />
            {subtitulo2}
          </>
        }
        acoes={
          <>
            <Botao
              tamanho="medio"
              icone="projetos"
              onClick={() => copia.editarProjeto(copia.projetoDoRascunho())}
            >
              {traduzir('Salvar como projeto')}
            </Botao>
            <Segmentado
              rotulo={traduzir('Modo')}
              opcoes={modos()}
              valor={rascunho.modo}
              aoMudar={(modo) => copia.ajustar({ modo })}
            />
          </>
        }
        fixo={
          <div className="nc-rota">
            <CartaoOrigem
              contando={rascunho.contando}
              temOrigens={temOrigens}
              resumo={resumo}
              arquivos={totalArquivos}
              pastas={totalPastas}
              bytes={totalBytes}
              aoAdicionar={() => escolherOrigens(true)}
            />
            <span className="nc-seta" aria-hidden="true">
              →
            </span>
            <CartaoDestino
              destino={rascunho.destino}
              unidade={unidadeDestino}
              aoEscolher={escolherDestino}
            />
          </div>
        }
        fixoBaixo={
          <LinhaOpcoes rascunho={rascunho} algoritmo={config.algoritmo} ajustar={copia.ajustar} />
        }
        rodape={
          <RodapeNovaCopia
            temOrigens={temOrigens}
            contando={rascunho.contando}
            bytes={totalBytes}
            arquivos={totalArquivos}
            segundos={segundos}
            modo={rascunho.modo}
            // While a start waits for its reply the draft still holds what it sent: a second
            // start, even to the queue, would send the same sources again.
            desabilitado={!temOrigens || rascunho.contando || inicio.ocupado || copia.iniciando}
            aoAdicionarNaFila={() => void inicio.comecar(true)}
            aoIniciar={() => void inicio.comecar(false)}
          />
        }
      >
        <ListaOrigens
          origens={rascunho.origens}
          contando={rascunho.contando}
          arrastando={arrastando}
          aoRemover={copia.removerOrigem}
          aoEscolherPastas={() => escolherOrigens(true)}
          aoEscolherArquivos={() => escolherOrigens(false)}
          aviso={
            semDialogo ? traduzir('O diálogo de arquivos só abre na janela do programa.') : null
          }
        />
      </Pagina>
      <ModaisInicio
        modal={inicio.modal}
        falha={inicio.falha}
        unidadeDestino={unidadeDestino}
        desconectada={desconectada}
        totalBytes={totalBytes}
        resumoOrigens={resumo}
        aoFechar={inicio.fecharModal}
        aoEsquecerFalha={inicio.esquecerFalha}
        aoEscolherDestino={escolherDestino}
        aoConfirmarMover={() => void inicio.confirmarMover()}
      />
    </>
  );
}
