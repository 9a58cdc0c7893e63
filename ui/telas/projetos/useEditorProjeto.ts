import { useState } from 'react';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { excluir_projeto, salvar_projeto } from '../../ponte/comandos';
import { dialogo } from '../../ponte/servicos';
import type { Projeto } from '../../ponte/tipos';
import { dividirPadroes, validarProjeto } from './textosProjetos';
import { textoErro } from './textoErro';
import { useContagemOrigens } from './useContagemOrigens';

// The chosen folders not there yet, each once.
function comOrigens(projeto: Projeto, caminhos: string[]): Projeto {
  const novas = caminhos.filter(
    (caminho, i) => !projeto.origens.includes(caminho) && caminhos.indexOf(caminho) === i,
  );
  return novas.length === 0 ? projeto : { ...projeto, origens: [...projeto.origens, ...novas] };
}

// The project being edited, its patterns' text and messages, and what its buttons do.
export function useEditorProjeto(inicial: Projeto) {
  const { editarProjeto, executarProjeto, idAtivo, iniciando } = useCopia();
  const [projeto, setProjeto] = useState(inicial);
  const [padroes, setPadroes] = useState(inicial.ignorarPadroes.join(', '));
  const [erro, setErro] = useState<string | null>(null);
  const [aviso, setAviso] = useState<string | null>(null);
  const [salvando, setSalvando] = useState(false);
  const [confirmando, setConfirmando] = useState(false);
  const contagens = useContagemOrigens(projeto.origens);

  const novo = projeto.id === '';
  const mudar = (parcial: Partial<Projeto>) => setProjeto((antes) => ({ ...antes, ...parcial }));
  const sair = () => editarProjeto(null);
  const falhar = (falha: unknown) => setErro(textoErro(falha));

  async function adicionarOrigem() {
    try {
      const escolha = await dialogo.abrir({
        title: traduzir('Adicionar origem'),
        directory: true,
        multiple: true,
      });
      const caminhos = escolha === null ? [] : Array.isArray(escolha) ? escolha : [escolha];
      setProjeto((antes) => comOrigens(antes, caminhos));
    } catch (falha) {
      falhar(falha);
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
      falhar(falha);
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
      falhar(falha);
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

  return {
    projeto,
    mudar,
    padroes,
    setPadroes,
    contagens,
    novo,
    salvando,
    ocupado: idAtivo !== null || iniciando,
    erro,
    setErro,
    aviso,
    setAviso,
    confirmando,
    setConfirmando,
    sair,
    adicionarOrigem,
    escolherDestino,
    salvar,
    excluir,
  };
}
