import { useState } from 'react';
import { formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { descricaoUnidade, nomeUnidade } from '../../estado/apresentacaoUnidade';
import { unidadeDoCaminho } from '../../estado/unidadeDoCaminho';
import { useCopia } from '../../estado/useCopia';
import { useUnidades } from '../../estado/useUnidades';
import { Botao, BotaoIcone, Icone, Interruptor, LinhaConfig, Segmentado, Selecao } from '../../kit';
import { excluir_projeto, salvar_projeto } from '../../ponte/comandos';
import { dialogo } from '../../ponte/servicos';
import type { Projeto } from '../../ponte/tipos';
import { ModalExcluirProjeto } from './ModalExcluirProjeto';
import { ModalMensagem } from './ModalMensagem';
import { descricoesModo, dividirPadroes, validarProjeto } from './textosProjetos';
import { textoErro } from './textoErro';
import { useContagemOrigens } from './useContagemOrigens';
import './projetos.css';

const modos = [
  { valor: 'copiar', rotulo: 'Copiar' },
  { valor: 'mover', rotulo: 'Mover' },
  { valor: 'sincronizar', rotulo: 'Sincronizar' },
];

const politicas = [
  { valor: 'perguntar', rotulo: 'Perguntar' },
  { valor: 'substituir', rotulo: 'Substituir' },
  { valor: 'substituirSeMaisNovo', rotulo: 'Substituir se mais novo' },
  { valor: 'pular', rotulo: 'Pular' },
  { valor: 'manterAmbos', rotulo: 'Manter ambos' },
];

const ehCaminhoWindows = (caminho: string) => /^[A-Za-z]:|^\\\\/.test(caminho);

// A Windows path names its drive by its first two characters; elsewhere the drive is its
// mount point, known only when the drive list holds it.
function rotuloUnidade(destino: string, raiz: string | undefined): string | null {
  if (ehCaminhoWindows(destino)) return destino.slice(0, 2);
  return raiz ?? null;
}

// Shown while `projetoEmEdicao` is set; edits stay in the working copy until saved.
export function EditorProjeto() {
  const { projetoEmEdicao } = useCopia();
  if (!projetoEmEdicao) return null;
  return <Editor inicial={projetoEmEdicao} />;
}

function Editor({ inicial }: { inicial: Projeto }) {
  const { editarProjeto, executarProjeto, idAtivo, iniciando } = useCopia();
  const { unidades } = useUnidades();
  const [projeto, setProjeto] = useState(inicial);
  const [padroes, setPadroes] = useState(inicial.ignorarPadroes.join(', '));
  const [erro, setErro] = useState<string | null>(null);
  const [aviso, setAviso] = useState<string | null>(null);
  const [salvando, setSalvando] = useState(false);
  const [confirmando, setConfirmando] = useState(false);
  const contagens = useContagemOrigens(projeto.origens);

  const novo = projeto.id === '';
  const nome = projeto.nome.trim();
  const mudar = (parcial: Partial<Projeto>) => setProjeto((antes) => ({ ...antes, ...parcial }));
  const sair = () => editarProjeto(null);
  const unidade = unidadeDoCaminho(unidades, projeto.destino) ?? undefined;
  const rotulo = rotuloUnidade(projeto.destino, unidade?.raiz);

  async function adicionarOrigem() {
    try {
      const escolha = await dialogo.abrir({
        title: traduzir('Adicionar origem'),
        directory: true,
        multiple: true,
      });
      const caminhos = escolha === null ? [] : Array.isArray(escolha) ? escolha : [escolha];
      setProjeto((antes) => {
        const novas = caminhos.filter(
          (caminho, i) => !antes.origens.includes(caminho) && caminhos.indexOf(caminho) === i,
        );
        return novas.length === 0 ? antes : { ...antes, origens: [...antes.origens, ...novas] };
      });
    } catch (falha) {
      setErro(textoErro(falha));
    }
  }

  async function escolherDestino() {
    try {
      const escolha = await dialogo.abrir({
        title: traduzir('Escolher o destino'),
        directory: true,
        defaultPath: projeto.destino || undefined,
      });
      if (typeof escolha === 'string') mudar({ destino: escolha });
    } catch (falha) {
      setErro(textoErro(falha));
    }
  }

  async function salvar(executar: boolean) {
    const invalido = validarProjeto(projeto);
    if (invalido) {
      setErro(traduzir(invalido));
      return;
    }
    setSalvando(true);
    try {
      const salvo = await salvar_projeto({ ...projeto, ignorarPadroes: dividirPadroes(padroes) });
      if (!executar) {
        sair();
        return;
      }
      // Adopted before the run: whatever the run says, a later save updates this project.
      setProjeto(salvo);
      const recusa = await executarProjeto(salvo);
      if (recusa) setErro(recusa);
    } catch (falha) {
      setErro(textoErro(falha));
    } finally {
      setSalvando(false);
    }
  }

  function excluir() {
    excluir_projeto(projeto.id).then(sair, (falha) => {
      setConfirmando(false);
      setAviso(textoErro(falha));
    });
  }

  const titulo = nome || traduzir(novo ? 'Novo projeto' : 'Projeto sem nome');

  return (
    <section className="pagina pe-editor">
      <header className="pagina-cabeca">
        <div className="pagina-titulos">
          <nav className="pe-trilha">
            <button type="button" className="pe-voltar" onClick={sair}>
              {traduzir('Projetos')}
            </button>
            <span>/</span>
            <span>{traduzir(novo ? 'Novo' : 'Editar')}</span>
          </nav>
          <h1 className="pagina-titulo">{titulo}</h1>
        </div>
      </header>
      <div className="pagina-corpo pe-colunas">
        <div className="pe-coluna">
          <label className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Nome do projeto')}</span>
            <input
              type="text"
              value={projeto.nome}
              placeholder={traduzir('Backup de fotos')}
              onChange={(evento) => mudar({ nome: evento.target.value })}
            />
          </label>
          <div className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Origens')}</span>
            <ul className="pe-origens">
              {projeto.origens.map((caminho) => {
                const contagem = contagens.get(caminho);
                const tamanho = !contagem
                  ? '…'
                  : contagem.existe
                    ? formatarTamanho(contagem.bytes)
                    : traduzir('não encontrada');
                return (
                  <li key={caminho} className="pe-origem">
                    <Icone nome="pasta" tamanho={16} />
                    <span className="pe-caminho mono" title={caminho}>
                      {caminho}
                    </span>
                    <span className="pe-tamanho mono">{tamanho}</span>
                    <BotaoIcone
                      icone="fechar"
                      rotulo={traduzir('Remover {caminho}', { caminho })}
                      onClick={() =>
                        mudar({ origens: projeto.origens.filter((outro) => outro !== caminho) })
                      }
                    />
                  </li>
                );
              })}
            </ul>
            <button type="button" className="pe-adicionar" onClick={() => void adicionarOrigem()}>
              <Icone nome="adicionar" tamanho={16} />
              {traduzir('Adicionar origem')}
            </button>
          </div>
          <div className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Destino')}</span>
            <div className="cartao pe-destino">
              <span className="pe-unidade mono" title={rotulo ?? undefined}>
                {rotulo ?? '—'}
              </span>
              <div className="pe-destino-textos">
                {projeto.destino ? (
                  <span className="pe-caminho mono" title={projeto.destino}>
                    {projeto.destino}
                  </span>
                ) : (
                  <span className="pe-sem-destino">{traduzir('Nenhum destino escolhido')}</span>
                )}
                {unidade && (
                  <span className="pe-unidade-linha">
                    {nomeUnidade(unidade)} · {descricaoUnidade(unidade)} ·{' '}
                    {traduzir('{tamanho} livres', { tamanho: formatarTamanho(unidade.livre) })}
                  </span>
                )}
              </div>
              <Botao tamanho="pequeno" onClick={() => void escolherDestino()}>
                {traduzir(projeto.destino ? 'Alterar' : 'Escolher')}
              </Botao>
            </div>
            {rotulo !== null && (
              <p className="pe-dica">
                {traduzir(
                  'Se a unidade {unidade} não estiver conectada, o projeto avisa antes de começar.',
                  { unidade: rotulo },
                )}
              </p>
            )}
          </div>
        </div>
        <div className="pe-coluna">
          <div className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Modo')}</span>
            <Segmentado
              rotulo={traduzir('Modo')}
              opcoes={modos.map((modo) => ({ ...modo, rotulo: traduzir(modo.rotulo) }))}
              valor={projeto.modo}
              aoMudar={(modo) => mudar({ modo })}
            />
            {Object.hasOwn(descricoesModo, projeto.modo) && (
              <p className="pe-dica">{traduzir(descricoesModo[projeto.modo])}</p>
            )}
          </div>
          <div className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Opções')}</span>
            <LinhaConfig
              titulo={traduzir('Verificar após copiar')}
              descricao={traduzir('xxHash3, compara origem e destino')}
            >
              <Interruptor
                rotulo={traduzir('Verificar após copiar')}
                ligado={projeto.verificar}
                aoMudar={(verificar) => mudar({ verificar })}
              />
            </LinhaConfig>
            <LinhaConfig
              titulo={traduzir('Manter datas e atributos')}
              descricao={traduzir('Igual ao arquivo original')}
            >
              <Interruptor
                rotulo={traduzir('Manter datas e atributos')}
                ligado={projeto.manterDatas}
                aoMudar={(manterDatas) => mudar({ manterDatas })}
              />
            </LinhaConfig>
            <LinhaConfig
              titulo={traduzir('Ignorar arquivos ocultos')}
              descricao={traduzir('Arquivos com o atributo oculto ficam de fora')}
            >
              <Interruptor
                rotulo={traduzir('Ignorar arquivos ocultos')}
                ligado={projeto.ignorarOcultos}
                aoMudar={(ignorarOcultos) => mudar({ ignorarOcultos })}
              />
            </LinhaConfig>
            <LinhaConfig
              titulo={traduzir('Se já existir')}
              descricao={traduzir('Vale para toda execução deste projeto')}
            >
              <Selecao
                largura={200}
                abrirParaCima
                rotuloAcessivel={traduzir('Se já existir')}
                opcoes={politicas.map((p) => ({ ...p, rotulo: traduzir(p.rotulo) }))}
                valor={projeto.seJaExistir}
                aoMudar={(seJaExistir) => mudar({ seJaExistir })}
              />
            </LinhaConfig>
          </div>
          <label className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Ignorar padrões')}</span>
            <textarea
              className="mono"
              rows={3}
              value={padroes}
              placeholder="*.tmp, node_modules, **/cache/*"
              onChange={(evento) => setPadroes(evento.target.value)}
            />
          </label>
        </div>
      </div>
      <footer className="pagina-rodape">
        <span>
          {!novo && (
            <Botao variante="texto" onClick={() => setConfirmando(true)}>
              {traduzir('Excluir projeto')}
            </Botao>
          )}
        </span>
        <span className="pe-acoes">
          <Botao onClick={sair}>{traduzir('Cancelar')}</Botao>
          <Botao disabled={salvando} onClick={() => void salvar(false)}>
            {traduzir('Salvar')}
          </Botao>
          <Botao
            variante="primario"
            icone="iniciar"
            disabled={salvando || idAtivo !== null || iniciando}
            onClick={() => void salvar(true)}
          >
            {traduzir('Salvar e executar')}
          </Botao>
        </span>
      </footer>
      <ModalMensagem
        titulo={traduzir('Não deu para salvar ou executar')}
        tipo="alerta"
        mensagem={erro}
        aoFechar={() => setErro(null)}
      />
      <ModalMensagem
        titulo={traduzir('Projetos')}
        tipo="info"
        mensagem={aviso}
        aoFechar={() => setAviso(null)}
      />
      <ModalExcluirProjeto
        nome={confirmando ? projeto.nome : null}
        aoCancelar={() => setConfirmando(false)}
        aoExcluir={excluir}
      />
    </section>
  );
}
