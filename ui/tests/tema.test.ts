import { afterEach, describe, expect, it, vi } from 'vitest';
import { aplicarTema, lerTema, resolverTema, salvarTema, seguirTemaSistema } from '../base/tema';

function sistemaEscuro(escuro: boolean) {
  const consulta = Object.assign(new EventTarget(), { matches: escuro });
  vi.stubGlobal(
    'matchMedia',
    vi.fn(() => consulta),
  );
  return consulta;
}

afterEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-tema');
  vi.unstubAllGlobals();
});

describe('theme', () => {
  it.each([
    [null, 'escuro'],
    ['claro', 'claro'],
    ['sistema', 'sistema'],
    ['azul', 'escuro'],
  ])('stored %s reads as %s', (guardado, tema) => {
    if (guardado !== null) localStorage.setItem('velkora.tema', guardado);
    expect(lerTema()).toBe(tema);
  });

  it('marks only the light theme on the root element', () => {
    sistemaEscuro(false);
    salvarTema('claro');
    expect(localStorage.getItem('velkora.tema')).toBe('claro');
    expect(document.documentElement.getAttribute('data-tema')).toBe('claro');
    aplicarTema('escuro');
    expect(document.documentElement.hasAttribute('data-tema')).toBe(false);
    aplicarTema('sistema');
    expect(document.documentElement.getAttribute('data-tema')).toBe('claro');
  });

  it('follows the system while chosen', () => {
    const consulta = sistemaEscuro(true);
    expect(resolverTema('sistema')).toBe('escuro');
    const parar = seguirTemaSistema('sistema');
    consulta.matches = false;
    consulta.dispatchEvent(new Event('change'));
    expect(document.documentElement.getAttribute('data-tema')).toBe('claro');
    parar();
    consulta.matches = true;
    consulta.dispatchEvent(new Event('change'));
    expect(document.documentElement.getAttribute('data-tema')).toBe('claro');
    expect(seguirTemaSistema('escuro')).toBeTypeOf('function');
  });
});
