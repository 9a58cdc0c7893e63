import { traduzir } from '../../base/idioma';
import { useVersao, useVersaoConhecida } from '../../estado';
import { Marca, Modal } from '../../kit';
import { LinhaAtualizacao } from './LinhaAtualizacao';
import { useNotas } from './useNotas';
import './sobre.css';

export interface PropsModalSobre {
  aoFechar: () => void;
}

// About: the brand, the running version, the update line and what is new in this version.
// Notes come from outside the page at times: they are shown as text only.
export function ModalSobre({ aoFechar }: PropsModalSobre) {
  const versao = useVersao();
  // Notes are sought for the version the shell reported, never for the placeholder.
  const notas = useNotas(useVersaoConhecida());
  return (
    <Modal
      aberto
      aoFechar={aoFechar}
      semIcone
      botaoFechar
      largura={560}
      titulo={
        <span className="sobre-cabeca">
          <Marca tamanho={56} raio={5.5} />
          <span className="sobre-identidade">
            <span className="sobre-nome">Velkora Copy</span>
            <span className="sobre-versao">
              {traduzir('Versão')} <span className="sobre-numero">{versao}</span>
            </span>
          </span>
        </span>
      }
      corpo={
        <div className="sobre-corpo">
          <LinhaAtualizacao />
          {notas && notas.length > 0 && (
            <section className="sobre-novidades">
              <h3>{traduzir('Novidades da {versao}', { versao })}</h3>
              <ul className="sobre-notas">
                {notas.map((linha, i) => (
                  <li key={i}>{linha}</li>
                ))}
              </ul>
            </section>
          )}
        </div>
      }
    />
  );
}
