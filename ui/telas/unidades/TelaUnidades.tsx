import { useEffect, useState } from 'react';
import { formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { unidadeDoCaminho, useCopia, useEstado } from '../../estado';
import { useUnidades } from '../../estado/useUnidades';
import { useVelocidades } from '../../estado/useVelocidades';
import { testarVelocidade } from '../../estado/velocidades';
import { Botao, IndicadorCarregando, Pagina, traduzirJsx } from '../../kit';
import { dialogo } from '../../ponte/servicos';
import { CartaoUnidade } from './CartaoUnidade';
import { lembrarFavorito, lerFavoritos } from './favoritos';
import { ModalNovaPasta } from './ModalNovaPasta';
import { notaUnidade } from './notaUnidade';
import { PainelPasta } from './PainelPasta';
import { preselecionar } from './preselecao';
import { RodapeEscolha } from './RodapeEscolha';
import { useNovaPasta } from './useNovaPasta';
import './unidades.css';

export function TelaUnidades() {
  const copia = useCopia();
  const { irPara } = useEstado();
  const { unidades, carregando, atualizar } = useUnidades();
  const { velocidades, testando, erros } = useVelocidades();
  const { escolhendoDestino: escolhendo, totalBytes, rascunho } = copia;
  const [pasta, definirPasta] = useState(rascunho.destino ?? '');
  const [lembrar, definirLembrar] = useState(false);
  const novaPasta = useNovaPasta(pasta, definirPasta);

  const unidadeDe = (caminho: string | null | undefined) => unidadeDoCaminho(unidades, caminho);
  const unidadeOrigem = unidadeDe(rascunho.origens[0]?.caminho);
  const unidadePasta = unidadeDe(pasta);

  useEffect(() => {
    if (!escolhendo || pasta || unidades.length === 0) return;
    const escolhida = preselecionar(
      unidades,
      lerFavoritos(),
      (caminho) => unidadeDoCaminho(unidades, caminho),
      unidadeDoCaminho(unidades, rascunho.origens[0]?.caminho),
      totalBytes,
    );
    if (escolhida !== null) definirPasta(escolhida);
    // Only a new drive list can preselect; the chosen folder is the user's from then on.
  }, [unidades]);

  const voltar = () => {
    copia.setEscolhendoDestino(false);
    irPara('nova-copia');
  };
  const usar = () => {
    if (lembrar) lembrarFavorito(pasta);
    copia.definirDestino(pasta);
    voltar();
  };
  const procurar = () => {
    dialogo
      .abrir({
        directory: true,
        defaultPath: pasta,
        title: traduzir('Escolher a pasta de destino'),
      })
      .then((escolha) => {
        if (typeof escolha === 'string') definirPasta(escolha);
      })
      .catch(() => {});
  };
  // A click on the drive that already holds the folder keeps the folder.
  const escolherUnidade = (raiz: string) => {
    if (unidadePasta?.raiz !== raiz) definirPasta(raiz);
  };

  let corpo;
  if (carregando) {
    corpo = (
      <div className="pagina-vazia">
        <IndicadorCarregando tamanho={28} rotulo={traduzir('Lendo as unidades…')} />
        {traduzir('Lendo as unidades…')}
      </div>
    );
  } else if (unidades.length === 0) {
    corpo = <div className="pagina-vazia">{traduzir('Nenhuma unidade encontrada.')}</div>;
  } else {
    corpo = (
      <div className="un-grade">
        {unidades.map((unidade) => {
          const ehOrigem = unidadeOrigem?.raiz === unidade.raiz;
          return (
            <CartaoUnidade
              key={unidade.raiz}
              unidade={unidade}
              escolhendo={escolhendo}
              selecionada={unidadePasta?.raiz === unidade.raiz}
              nota={notaUnidade(unidade, erros[unidade.serie], escolhendo, ehOrigem, totalBytes)}
              medida={velocidades[unidade.serie]}
              testando={testando.has(unidade.serie)}
              aoEscolher={() => escolherUnidade(unidade.raiz)}
              aoTestar={() => void testarVelocidade(unidade)}
            />
          );
        })}
      </div>
    );
  }

  return (
    <>
      <Pagina
        titulo={escolhendo ? traduzir('Escolher destino') : traduzir('Unidades')}
        subtitulo={
          escolhendo && totalBytes > 0
            ? traduzirJsx('Precisa de {espaco} livres.', {
                espaco: <b className="mono">{formatarTamanho(totalBytes)}</b>,
              })
            : traduzir('Unidades conectadas e espaço livre.')
        }
        acoes={
          <Botao tamanho="medio" icone="sincronizar" disabled={carregando} onClick={atualizar}>
            {traduzir('Atualizar')}
          </Botao>
        }
        fixoBaixo={
          escolhendo && (
            <PainelPasta pasta={pasta} aoProcurar={procurar} aoNovaPasta={novaPasta.abrir} />
          )
        }
        rodape={
          escolhendo && (
            <RodapeEscolha
              pasta={pasta}
              lembrar={lembrar}
              aoLembrar={definirLembrar}
              aoVoltar={voltar}
              aoUsar={usar}
            />
          )
        }
      >
        {corpo}
      </Pagina>
      <ModalNovaPasta
        pasta={pasta}
        nome={novaPasta.nome}
        erro={novaPasta.erro}
        aoDigitar={novaPasta.digitar}
        aoCancelar={novaPasta.fechar}
        aoCriar={novaPasta.criar}
      />
    </>
  );
}
