import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { traduzir } from '../base/idioma';
import { interpolar, traduzirJsx } from '../kit';

const hostil = '<img src=x onerror=alert(1)>';

function desenhar(nos: ReturnType<typeof interpolar>) {
  const { container } = render(<p>{nos}</p>);
  return container.firstElementChild!;
}

describe('interpolar', () => {
  it('puts each element in its placeholder and keeps the text around it', () => {
    const p = desenhar(
      interpolar('De {origem} para {destino}.', {
        origem: <b>fotos</b>,
        destino: <span className="mono">/mnt/backup</span>,
      }),
    );
    expect(p.innerHTML).toBe('De <b>fotos</b> para <span class="mono">/mnt/backup</span>.');
  });

  it('shows a hostile name as text, in an element and in the text itself', () => {
    const p = desenhar(interpolar(`Excluir ${hostil} e {nome}?`, { nome: <b>{hostil}</b> }));
    expect(p.querySelector('img')).toBeNull();
    expect(p.textContent).toBe(`Excluir ${hostil} e ${hostil}?`);
    expect(p.querySelector('b')!.textContent).toBe(hostil);
  });

  it.each([
    [
      'a placeholder missing from the map stays as written',
      '{nome} e mais {n}',
      '<b>a</b> e mais {n}',
    ],
    ['a value given as undefined counts as missing', '{vazio}!', '{vazio}!'],
    ['inherited keys are not placeholders', '{constructor}', '{constructor}'],
    [
      'names other than letters, digits and underscores are left alone',
      '{a-b} {a b} {}',
      '{a-b} {a b} {}',
    ],
    ['the same placeholder twice', '{nome}{nome}', '<b>a</b><b>a</b>'],
    ['no placeholder', 'Só texto', 'Só texto'],
  ])('%s', (_caso, texto, html) => {
    expect(desenhar(interpolar(texto, { nome: <b>a</b>, vazio: undefined })).innerHTML).toBe(html);
  });

  it('traduzirJsx looks the text up first, placeholders and all', () => {
    const traduzido = traduzir('Editar {nome}');
    expect(traduzido).toContain('{nome}');
    expect(desenhar(traduzirJsx('Editar {nome}', { nome: <b>x</b> })).innerHTML).toBe(
      traduzido.replace('{nome}', '<b>x</b>'),
    );
  });
});
