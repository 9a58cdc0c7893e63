import { useState } from 'react';
import { traduzir } from '../../base/idioma';
import { useCopia } from '../../estado/useCopia';
import { Botao } from '../../kit/Botao';
import type { ErroArquivo } from '../../ponte/tipos';
import { ultimasDuasPartes } from '../copia/caminhos';

interface Props {
  erros: readonly ErroArquivo[];
  aoFalhar: (mensagem: string) => void;
}

export function ListaErros({ erros, aoFalhar }: Props) {
  const { tentarNovamente } = useCopia();
  const [tentando, setTentando] = useState<ReadonlySet<string>>(new Set());
  if (erros.length === 0) return <div className="vk-vazia">{traduzir('Nenhum erro.')}</div>;

  const tentar = async (erro: ErroArquivo) => {
    if (erro.destino === null) return;
    setTentando((t) => new Set(t).add(erro.caminho));
    try {
      await tentarNovamente(erro.caminho, erro.destino);
    } catch (falha) {
      aoFalhar(String(falha));
    } finally {
      setTentando((t) => {
        const resto = new Set(t);
        resto.delete(erro.caminho);
        return resto;
      });
    }
  };

  return (
    <>
      {erros.map((erro, i) => (
        <div key={i} className="vk-linha">
          <span className="vk-caminho mono" title={erro.caminho}>
            {ultimasDuasPartes(erro.caminho)}
          </span>
          <span className="vk-mensagem">{traduzir(erro.mensagem)}</span>
          {erro.destino !== null && (
            <Botao
              tamanho="pequeno"
              disabled={tentando.has(erro.caminho)}
              onClick={() => void tentar(erro)}
            >
              {traduzir(tentando.has(erro.caminho) ? 'Tentando…' : 'Tentar de novo')}
            </Botao>
          )}
        </div>
      ))}
    </>
  );
}
