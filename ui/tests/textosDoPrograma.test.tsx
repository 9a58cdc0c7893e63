import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

vi.hoisted(() => localStorage.setItem('velkora.idioma', 'en'));

import type { LinhaFila } from '../ponte/tipos';
import { detalheTarefa } from '../telas/fila/textosFila';
import { ModaisInicio } from '../telas/novaCopia/ModaisInicio';
import { ConfirmarCancelamento } from '../telas/progresso/ConfirmarCancelamento';
import { textoErro } from '../telas/projetos/textoErro';

// The program's rejections are its own Portuguese texts; the page shows them in its language.
describe("the program's texts in the page's language", () => {
  it.each<[string, unknown, string]>([
    ['a rejection', 'arquivo não encontrado', 'file not found'],
    ['a thrown error', new Error('caminho não encontrado'), 'path not found'],
    [
      'a text without a translation',
      'erro do sistema 17: File exists',
      'erro do sistema 17: File exists',
    ],
  ])('%s on the projects screens', (_caso, erro, esperado) => {
    expect(textoErro(erro)).toBe(esperado);
  });

  it('a start the program refused', () => {
    render(
      <ModaisInicio
        modal={null}
        falha={{ naFila: false, texto: 'o destino é a própria origem' }}
        unidadeDestino={null}
        desconectada={null}
        totalBytes={0}
        resumoOrigens=""
        aoFechar={() => {}}
        aoEsquecerFalha={() => {}}
        aoEscolherDestino={() => {}}
        aoConfirmarMover={() => {}}
      />,
    );
    expect(screen.getByText('the destination is the source itself')).toBeTruthy();
  });
});

describe('singular and plural where the count can be 1', () => {
  const tarefa = (estado: LinhaFila['estado'], extra: Partial<LinhaFila>): LinhaFila => ({
    id: 1,
    nome: 't',
    origem: '/o',
    destino: '/d',
    estado,
    bytesTotal: 0,
    arquivosTotal: 0,
    bytesCopiados: 0,
    arquivosCopiados: 0,
    erros: 0,
    conflitos: 0,
    mensagem: null,
    ...extra,
  });

  it.each<[string, LinhaFila, string]>([
    [
      'one of each',
      tarefa('concluida', { arquivosCopiados: 1, erros: 1, conflitos: 1 }),
      '1 file · 1 error · 1 conflict',
    ],
    [
      'two of each',
      tarefa('concluida', { arquivosCopiados: 2, erros: 2, conflitos: 2 }),
      '2 files · 2 errors · 2 conflicts',
    ],
    ['one file of a cancelled task', tarefa('cancelada', { arquivosCopiados: 1 }), '1 file copied'],
    ['files of a cancelled task', tarefa('cancelada', { arquivosCopiados: 3 }), '3 files copied'],
  ])('a queued task: %s', (_caso, linha, esperado) => {
    expect(detalheTarefa(linha, 0)).toBe(esperado);
  });

  it.each<[number, string]>([
    [1, '1 of 6 files has already been copied. It stays at the destination'],
    [2, '2 of 6 files have already been copied. They stay at the destination'],
  ])('the cancel confirmation with %i copied', (copiados, inicio) => {
    render(
      <ConfirmarCancelamento
        aberto
        copiados={copiados}
        total={6}
        aoFechar={() => {}}
        aoCancelar={() => {}}
      />,
    );
    expect(screen.getByRole('dialog').textContent).toContain(inicio);
  });
});
