import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import type { Projeto } from '../../ponte/tipos';
import { DestinoProjeto } from './DestinoProjeto';
import { ModalExcluirProjeto } from './ModalExcluirProjeto';
import { ModalMensagem } from './ModalMensagem';
import { ModoProjeto, OpcoesProjeto } from './OpcoesProjeto';
import { OrigensProjeto } from './OrigensProjeto';
import { RodapeEditor } from './RodapeEditor';
import { useEditorProjeto } from './useEditorProjeto';
import './projetos.css';

// Shown while `projetoEmEdicao` is set; edits stay in the working copy until saved.
export function EditorProjeto() {
  const { projetoEmEdicao } = useCopia();
  if (!projetoEmEdicao) return null;
  return <Editor inicial={projetoEmEdicao} />;
}

function Editor({ inicial }: { inicial: Projeto }) {
  const editor = useEditorProjeto(inicial);
  const { projeto, mudar } = editor;

  return (
    <section className="pagina pe-editor">
      <CabecaEditor nome={projeto.nome.trim()} novo={editor.novo} aoVoltar={editor.sair} />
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
          <OrigensProjeto
            origens={projeto.origens}
            contagens={editor.contagens}
            aoRemover={(caminho) =>
              mudar({ origens: projeto.origens.filter((outro) => outro !== caminho) })
            }
            aoAdicionar={() => void editor.adicionarOrigem()}
          />
          <DestinoProjeto
            destino={projeto.destino}
            aoEscolher={() => void editor.escolherDestino()}
          />
        </div>
        <div className="pe-coluna">
          <ModoProjeto projeto={projeto} mudar={mudar} />
          <OpcoesProjeto projeto={projeto} mudar={mudar} />
          <label className="pe-campo">
            <span className="rotulo-caixa">{traduzir('Ignorar padrões')}</span>
            <textarea
              className="mono"
              rows={3}
              value={editor.padroes}
              placeholder="*.tmp, node_modules, **/cache/*"
              onChange={(evento) => editor.setPadroes(evento.target.value)}
            />
          </label>
        </div>
      </div>
      <RodapeEditor
        novo={editor.novo}
        salvando={editor.salvando}
        ocupado={editor.ocupado}
        aoExcluir={() => editor.setConfirmando(true)}
        aoCancelar={editor.sair}
        aoSalvar={(executar) => void editor.salvar(executar)}
      />
      <ModalMensagem
        titulo={traduzir('Não deu para salvar ou executar')}
        tipo="alerta"
        mensagem={editor.erro}
        aoFechar={() => editor.setErro(null)}
      />
      <ModalMensagem
        titulo={traduzir('Projetos')}
        tipo="info"
        mensagem={editor.aviso}
        aoFechar={() => editor.setAviso(null)}
      />
      <ModalExcluirProjeto
        nome={editor.confirmando ? projeto.nome : null}
        aoCancelar={() => editor.setConfirmando(false)}
        aoExcluir={editor.excluir}
      />
    </section>
  );
}

function CabecaEditor({
  nome,
  novo,
  aoVoltar,
}: {
  nome: string;
  novo: boolean;
  aoVoltar: () => void;
}) {
  return (
    <header className="pagina-cabeca">
      <div className="pagina-titulos">
        <nav className="pe-trilha">
          <button type="button" className="pe-voltar" onClick={aoVoltar}>
            {traduzir('Projetos')}
          </button>
          <span>/</span>
          <span>{traduzir(novo ? 'Novo' : 'Editar')}</span>
        </nav>
        <h1 className="pagina-titulo">
          {nome || traduzir(novo ? 'Novo projeto' : 'Projeto sem nome')}
        </h1>
      </div>
    </header>
  );
}
