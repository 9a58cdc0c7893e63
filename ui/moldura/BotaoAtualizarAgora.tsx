import { traduzir } from '../base/idioma';
import { instalarAtualizacao, useAtualizacao } from '../estado';
import { Icone } from '../kit';
import './botaoAtualizarAgora.css';

const instalar = () => void instalarAtualizacao();

// The title bar's update button: there while a downloaded update waits to be installed.
export function BotaoAtualizarAgora() {
  const { fase, versao } = useAtualizacao();
  if (fase !== 'pronta' && fase !== 'copiando') return null;
  const dica =
    fase === 'copiando'
      ? traduzir('Instale quando a cópia terminar.')
      : traduzir('Instalar a versão {versao} e reiniciar o Velkora Copy', { versao });
  return (
    <button type="button" className="botao-atualizar-agora" title={dica} onClick={instalar}>
      <Icone nome="importar" tamanho={13} />
      {traduzir('Atualizar agora')}
    </button>
  );
}
