import { useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { traduzir } from '../../base/idioma';
import { projetoVazio } from '../../base/projeto';
import { criarListagem, type Listagem } from '../../base/respostasEmOrdem';
import { useCopia } from '../../estado/useCopia';
import { Botao, Icone, MenuContexto, Pagina, separador, type ItemMenu } from '../../kit';
import {
  criar_atalho,
  duplicar_projeto,
  excluir_projeto,
  exportar_projeto,
  importar_projeto,
  listar_projetos,
} from '../../ponte/comandos';
import { dialogo } from '../../ponte/servicos';
import type { Projeto } from '../../ponte/tipos';
import { noAplicativo } from '../../ponte';
import { CartaoProjeto } from './CartaoProjeto';
import { ModalExcluirProjeto } from './ModalExcluirProjeto';
import { ModalMensagem } from './ModalMensagem';
import { filtrarProjetos, nomeArquivoExportacao } from './textosProjetos';
import { textoErro } from './textoErro';
import { usePastaProjetos } from './usePastaProjetos';
import './projetos.css';

const LARGURA_MENU = 290;

interface MenuAberto {
  x: number;
  y: number;
  projeto: Projeto;
}

const filtroProjetos = (extensoes: string[]) => [
  { name: traduzir('Projeto do Velkora Copy'), extensions: extensoes },
];

export function TelaProjetos() {
  const { executarProjeto, editarProjeto, idAtivo, iniciando } = useCopia();
  const pasta = usePastaProjetos();
  const [projetos, setProjetos] = useState<Projeto[]>([]);
  const [busca, setBusca] = useState('');
  const [menu, setMenu] = useState<MenuAberto | null>(null);
  const [excluindo, setExcluindo] = useState<Projeto | null>(null);
  const [mensagem, setMensagem] = useState<string | null>(null);
  const [abrindo, setAbrindo] = useState<string | null>(null);
  const listagem = useRef<Listagem | null>(null);

  useEffect(() => {
    if (!noAplicativo) return;
    const nova = criarListagem(listar_projetos, setProjetos, (erro) =>
      setMensagem(textoErro(erro)),
    );
    listagem.current = nova;
    nova.listar();
    return () => nova.parar();
  }, []);

  const mostrar = (erro: unknown) => setMensagem(textoErro(erro));
  const listar = () => listagem.current?.listar();
  const visiveis = useMemo(() => filtrarProjetos(projetos, busca), [projetos, busca]);

  async function executar(projeto: Projeto) {
    setAbrindo(projeto.id);
    try {
      const recusa = await executarProjeto(projeto);
      if (recusa) setMensagem(recusa);
    } catch (erro) {
      mostrar(erro);
    } finally {
      setAbrindo(null);
    }
  }

  async function exportar(projeto: Projeto) {
    try {
      const caminho = await dialogo.salvar({
        title: traduzir('Exportar projeto'),
        defaultPath: nomeArquivoExportacao(projeto.nome),
        filters: filtroProjetos(['velkora']),
      });
      if (typeof caminho !== 'string') return;
      await exportar_projeto(projeto.id, caminho);
      listar();
    } catch (erro) {
      mostrar(erro);
    }
  }

  async function importar() {
    try {
      const escolha = await dialogo.abrir({
        title: traduzir('Importar projeto'),
        filters: filtroProjetos(['velkora', 'json']),
      });
      const caminho = Array.isArray(escolha) ? (escolha.length === 1 ? escolha[0] : null) : escolha;
      if (typeof caminho !== 'string') return;
      await importar_projeto(caminho);
      listar();
    } catch (erro) {
      mostrar(erro);
    }
  }

  function abrirMenu(projeto: Projeto, evento: MouseEvent<HTMLButtonElement>) {
    const botao = evento.currentTarget.getBoundingClientRect();
    setMenu({ x: botao.right - LARGURA_MENU, y: botao.bottom + 6, projeto });
  }

  function itensMenu(projeto: Projeto): ItemMenu[] {
    return [
      {
        rotulo: traduzir('Duplicar'),
        icone: 'copiar',
        aoClicar: () => duplicar_projeto(projeto.id).then(listar, mostrar),
      },
      {
        rotulo: traduzir('Criar atalho na área de trabalho'),
        icone: 'atalho',
        aoClicar: () =>
          criar_atalho(projeto.id).then(
            (local) => setMensagem(traduzir('Atalho criado: {local}', { local })),
            mostrar,
          ),
      },
      {
        rotulo: traduzir('Exportar projeto (.velkora)'),
        icone: 'exportar',
        aoClicar: () => void exportar(projeto),
      },
      separador,
      {
        rotulo: traduzir('Excluir projeto'),
        icone: 'excluir',
        perigo: true,
        aoClicar: () => setExcluindo(projeto),
      },
    ];
  }

  function excluir() {
    const projeto = excluindo;
    setExcluindo(null);
    if (projeto) excluir_projeto(projeto.id).then(listar, mostrar);
  }

  const acoes = (
    <>
      <label className="pj-busca">
        <Icone nome="buscar" tamanho={16} />
        <input
          type="search"
          value={busca}
          placeholder={traduzir('Buscar projeto')}
          aria-label={traduzir('Buscar projeto')}
          onChange={(evento) => setBusca(evento.target.value)}
        />
      </label>
      <Botao variante="primario" icone="adicionar" onClick={() => editarProjeto(projetoVazio)}>
        {traduzir('Novo projeto')}
      </Botao>
    </>
  );

  const rodape = (
    <>
      <span className="pj-resumo">
        {projetos.length === 1
          ? traduzir('1 projeto salvo')
          : traduzir('{n} projetos salvos', { n: projetos.length })}
        {pasta !== null && (
          <>
            {' · '}
            {traduzir('ficam em')} <span className="mono selecionavel">{pasta}</span>
          </>
        )}
      </span>
      <Botao icone="importar" onClick={() => void importar()}>
        {traduzir('Importar projeto')}
      </Botao>
    </>
  );

  let corpo;
  if (projetos.length === 0) {
    corpo = (
      <div className="pagina-vazia">
        <Icone nome="projetos" tamanho={24} />
        <strong>{traduzir('Nenhum projeto salvo')}</strong>
        <span>{traduzir('Crie um projeto aqui ou use “Salvar como projeto” na Nova cópia.')}</span>
      </div>
    );
  } else if (visiveis.length === 0) {
    corpo = (
      <div className="pagina-vazia pj-sem-resultado">
        {traduzir('Nenhum projeto com “{busca}”.', { busca })}
      </div>
    );
  } else {
    corpo = (
      <div className="pj-lista" data-menu-proprio="">
        {visiveis.map((projeto) => (
          <CartaoProjeto
            key={projeto.id}
            projeto={projeto}
            abrindo={abrindo === projeto.id}
            ocupado={idAtivo !== null || iniciando}
            aoExecutar={() => void executar(projeto)}
            aoEditar={() => editarProjeto(projeto)}
            aoMais={(evento) => abrirMenu(projeto, evento)}
          />
        ))}
      </div>
    );
  }

  return (
    <Pagina
      titulo={traduzir('Projetos')}
      subtitulo={traduzir('Cópias salvas com origem, destino e opções. Repita com um clique.')}
      acoes={acoes}
      rodape={rodape}
    >
      {corpo}
      {menu && (
        <MenuContexto
          x={menu.x}
          y={menu.y}
          largura={LARGURA_MENU}
          itens={itensMenu(menu.projeto)}
          aoFechar={() => setMenu(null)}
        />
      )}
      <ModalExcluirProjeto
        nome={excluindo?.nome ?? null}
        aoCancelar={() => setExcluindo(null)}
        aoExcluir={excluir}
      />
      <ModalMensagem
        titulo={traduzir('Projetos')}
        tipo="info"
        mensagem={mensagem}
        aoFechar={() => setMensagem(null)}
      />
    </Pagina>
  );
}
