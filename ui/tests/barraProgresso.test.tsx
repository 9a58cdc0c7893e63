import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { BarraProgresso, type VarianteProgresso } from '../kit';

function desenhar(props: Parameters<typeof BarraProgresso>[0]) {
  render(<BarraProgresso rotulo="barra" {...props} />);
  const barra = screen.getByRole('progressbar', { name: 'barra' });
  const [preenchido, reserva] = barra.children as HTMLCollectionOf<HTMLElement>;
  return {
    agora: barra.getAttribute('aria-valuenow'),
    preenchido: preenchido.style.width,
    reserva: reserva?.style.width ?? null,
    classes: barra.className,
  };
}

describe('BarraProgresso', () => {
  it.each([
    { valor: 130, buffer: 0, agora: '100', preenchido: '100%', reserva: null },
    { valor: -5, buffer: 10, agora: '0', preenchido: '0%', reserva: '10%' },
    { valor: 90, buffer: 40, agora: '90', preenchido: '90%', reserva: '10%' },
    { valor: 100, buffer: 40, agora: '100', preenchido: '100%', reserva: null },
    { valor: 42.6, buffer: -3, agora: '43', preenchido: '42.6%', reserva: null },
    { valor: Number.NaN, buffer: 0, agora: '0', preenchido: '0%', reserva: null },
  ])('value $valor with buffer $buffer', ({ valor, buffer, ...esperado }) => {
    const { classes: _classes, ...desenho } = desenhar({ valor, buffer });
    expect(desenho).toEqual(esperado);
  });

  it.each<[VarianteProgresso, number, boolean, string[]]>([
    ['unidade', 80, false, ['progresso', 'progresso-unidade']],
    ['unidade', 80.5, false, ['progresso', 'progresso-unidade', 'progresso-critica']],
    ['unidade', 95, true, ['progresso', 'progresso-unidade', 'progresso-sel', 'progresso-critica']],
    ['unidade', 140, false, ['progresso', 'progresso-unidade', 'progresso-critica']],
    ['fina', 95, false, ['progresso', 'progresso-fina']],
    ['total', 99, true, ['progresso', 'progresso-total', 'progresso-sel']],
  ])('a %s bar at %s%% (selected: %s)', (variante, valor, selecionada, classes) => {
    expect(desenhar({ valor, variante, selecionada }).classes.split(' ')).toEqual(classes);
  });
});
