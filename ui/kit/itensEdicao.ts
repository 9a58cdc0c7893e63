// The edit menu of a text field. The field's selection is taken when the menu opens and put back
// before each step, since the menu's own clicks may have moved focus. The steps go through the
// document's editing commands, so the field's undo history stays whole; where a command is not
// carried out, the field is edited directly and told so with an input event.

import { traduzir } from '../base/idioma';
import { escreverAreaTransferencia, lerAreaTransferencia } from './areaTransferencia';
import { separador, type ItemMenu } from './itensMenu';

export type CampoTexto = HTMLInputElement | HTMLTextAreaElement;

function restaurar(campo: CampoTexto, inicio: number, fim: number): void {
  campo.focus();
  campo.setSelectionRange(inicio, fim);
}

function substituir(campo: CampoTexto, texto: string, inicio: number, fim: number): void {
  restaurar(campo, inicio, fim);
  const comando = texto === '' ? 'delete' : 'insertText';
  if (document.execCommand?.(comando, false, texto)) return;
  campo.setRangeText(texto, inicio, fim, 'end');
  campo.dispatchEvent(new Event('input', { bubbles: true }));
}

function historico(campo: CampoTexto, comando: 'undo' | 'redo', inicio: number, fim: number) {
  restaurar(campo, inicio, fim);
  document.execCommand?.(comando);
}

export function itensEdicao(campo: CampoTexto): ItemMenu[] {
  const inicio = campo.selectionStart ?? 0;
  const fim = campo.selectionEnd ?? inicio;
  const selecionado = campo.value.slice(inicio, fim);
  const temSelecao = fim > inicio;
  const editavel = !campo.readOnly && !campo.disabled;
  const senha = campo instanceof HTMLInputElement && campo.type === 'password';
  const semCopia = !temSelecao || senha;

  const itens: ItemMenu[] = [];
  if (editavel) {
    itens.push(
      {
        rotulo: traduzir('Desfazer'),
        atalho: 'Ctrl+Z',
        aoClicar: () => historico(campo, 'undo', inicio, fim),
      },
      {
        rotulo: traduzir('Refazer'),
        atalho: 'Ctrl+Y',
        aoClicar: () => historico(campo, 'redo', inicio, fim),
      },
      separador,
      {
        rotulo: traduzir('Recortar'),
        atalho: 'Ctrl+X',
        desabilitado: semCopia,
        // The text leaves the field only once it is safely on the clipboard.
        aoClicar: () => {
          escreverAreaTransferencia(selecionado).then(
            () => substituir(campo, '', inicio, fim),
            () => {},
          );
        },
      },
    );
  }
  itens.push({
    rotulo: traduzir('Copiar'),
    atalho: 'Ctrl+C',
    desabilitado: semCopia,
    aoClicar: () => {
      escreverAreaTransferencia(selecionado).catch(() => {});
    },
  });
  if (editavel) {
    itens.push({
      rotulo: traduzir('Colar'),
      atalho: 'Ctrl+V',
      aoClicar: () => {
        lerAreaTransferencia().then(
          (texto) => {
            if (texto) substituir(campo, texto, inicio, fim);
          },
          () => {},
        );
      },
    });
  }
  itens.push(separador, {
    rotulo: traduzir('Selecionar tudo'),
    atalho: 'Ctrl+A',
    desabilitado: campo.value === '',
    aoClicar: () => {
      campo.focus();
      campo.select();
    },
  });
  return itens;
}
