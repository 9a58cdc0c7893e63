import { formatarInteiro, formatarTamanho } from '../../base/formatos';
import { traduzir } from '../../base/idioma';
import { BarraProgresso } from '../../kit/BarraProgresso';
import type { EventoProgresso } from '../../ponte/tipos';
import { ultimasDuasPartes } from '../copia/caminhos';
import { numero } from '../copia/figuras';

export function PainelArquivo({ progresso }: { progresso: EventoProgresso | null }) {
  const arquivo = progresso?.arquivoAtual ?? null;
  return (
    <div className="cartao cp-painel cp-arquivo">
      <span className="rotulo-caixa">{traduzir('Arquivo atual')}</span>
      {arquivo ? (
        <div className="cp-arquivo-atual">
          <div className="cp-arquivo-nome mono" title={arquivo.caminho}>
            {ultimasDuasPartes(arquivo.caminho)}
          </div>
          <BarraProgresso
            variante="arquivo"
            valor={(100 * numero(arquivo.copiado)) / Math.max(1, numero(arquivo.tamanho))}
            rotulo={traduzir('Progresso do arquivo')}
          />
          <div className="cp-arquivo-tamanhos mono">
            {formatarTamanho(numero(arquivo.copiado))} / {formatarTamanho(numero(arquivo.tamanho))}
          </div>
        </div>
      ) : (
        <div className="cp-arquivo-espera">
          {traduzir(progresso?.enumeracaoConcluida ? 'Finalizando…' : 'Procurando arquivos…')}
        </div>
      )}
      {progresso && (
        <div className="cp-contagens">
          <Contagem rotulo="Pulados" valor={formatarInteiro(numero(progresso.arquivosPulados))} />
          <Contagem rotulo="Erros" valor={formatarInteiro(numero(progresso.erros))} />
          <Contagem
            rotulo="Encontrados"
            valor={
              formatarInteiro(numero(progresso.arquivosEncontrados)) +
              (progresso.enumeracaoConcluida ? '' : '…')
            }
          />
        </div>
      )}
    </div>
  );
}

function Contagem({ rotulo, valor }: { rotulo: string; valor: string }) {
  return (
    <div className="cp-contagem">
      <span className="rotulo-caixa">{traduzir(rotulo)}</span>
      <span className="mono">{valor}</span>
    </div>
  );
}
