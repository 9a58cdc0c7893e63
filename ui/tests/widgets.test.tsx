import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { traduzir } from '../base/idioma';
import {
  LinhaConfig,
  Abas,
  Botao,
  BotaoIcone,
  Chip,
  IndicadorCarregando,
  Interruptor,
  juntarClasses,
  Metrica,
  Segmentado,
} from '../kit';

describe('widgets', () => {
  it('juntarClasses keeps only the truthy names', () => {
    expect(juntarClasses('a', false, null, undefined, '', 0, 'b')).toBe('a b');
  });

  it.each([
    ['grande', 16],
    ['medio', 16],
    ['pequeno', 14],
  ] as const)('a %s button draws its icon at %i px and stays a plain button', (tamanho, px) => {
    const aoClicar = vi.fn();
    render(
      <Botao tamanho={tamanho} variante="primario" icone="copiar" onClick={aoClicar}>
        Ir
      </Botao>,
    );
    const botao = screen.getByRole('button', { name: 'Ir' });
    expect(botao.className).toBe(`btn btn-primario btn-${tamanho}`);
    expect(botao.getAttribute('type')).toBe('button');
    expect(botao.querySelector<HTMLElement>('.icone')!.style.width).toBe(`${px}px`);
    fireEvent.click(botao);
    expect(aoClicar).toHaveBeenCalledTimes(1);
  });

  it('an icon button is named and titled by its label', () => {
    render(<BotaoIcone icone="fechar" rotulo="Fechar" />);
    expect(screen.getByRole('button', { name: 'Fechar' }).title).toBe('Fechar');
  });

  it.each([
    { props: { ligado: true }, pressionado: 'true', marca: true },
    { props: { ligado: false }, pressionado: 'false', marca: false },
    { props: { ligado: true, icone: 'rapido' }, pressionado: 'true', marca: false },
    { props: { ligado: true, alerta: true }, pressionado: null, marca: true },
  ])('a chip $props', ({ props, pressionado, marca }) => {
    render(<Chip {...props}>Filtro</Chip>);
    const chip = screen.getByRole('button', { name: 'Filtro' });
    expect(chip.getAttribute('aria-pressed')).toBe(pressionado);
    expect(chip.querySelector('.chip-marca') !== null).toBe(marca);
  });

  it('a switch reports the opposite of its state, and nothing while disabled', () => {
    const aoMudar = vi.fn();
    const { rerender } = render(<Interruptor ligado aoMudar={aoMudar} rotulo="Modo" />);
    const chave = screen.getByRole('switch', { name: 'Modo' });
    expect(chave.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(chave);
    expect(aoMudar).toHaveBeenLastCalledWith(false);
    rerender(<Interruptor ligado={false} aoMudar={aoMudar} rotulo="Modo" desabilitado />);
    fireEvent.click(chave);
    expect(aoMudar).toHaveBeenCalledTimes(1);
  });

  it('segmented options and tabs mark the current one and report the clicked one', () => {
    const aoMudarSegmento = vi.fn();
    const aoMudarAba = vi.fn();
    render(
      <>
        <Segmentado
          rotulo="Tema"
          opcoes={[
            { valor: 'escuro', rotulo: 'Escuro' },
            { valor: 'claro', rotulo: 'Claro' },
          ]}
          valor="claro"
          aoMudar={aoMudarSegmento}
        />
        <Abas
          rotulo="Seções"
          abas={[
            { id: 'a', rotulo: 'A' },
            { id: 'b', rotulo: 'B' },
          ]}
          ativa="a"
          aoMudar={aoMudarAba}
        />
      </>,
    );
    expect(screen.getByRole('group', { name: 'Tema' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Claro', pressed: true })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Escuro' }));
    expect(aoMudarSegmento).toHaveBeenCalledWith('escuro');
    expect(screen.getByRole('tab', { name: 'A', selected: true })).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'B' }));
    expect(aoMudarAba).toHaveBeenCalledWith('b');
  });

  it.each([
    [8, 2],
    [18, 2],
    [20, 3],
    [24, 3],
    [56, 7],
  ])('a %i px spinner draws a %i px line', (tamanho, linha) => {
    render(<IndicadorCarregando tamanho={tamanho} />);
    const indicador = screen.getByRole('status', { name: traduzir('Carregando') });
    expect(indicador.style.width).toBe(`${tamanho}px`);
    expect(indicador.querySelector('circle')!.getAttribute('stroke-width')).toBe(String(linha));
  });

  it('a metric shows its unit after a space, and none when not given', () => {
    const { container } = render(
      <>
        <Metrica rotulo="Velocidade" valor="412" unidade="MB/s" alerta />
        <Metrica rotulo="Arquivos" valor={12} />
      </>,
    );
    const [com, sem] = container.querySelectorAll('.metrica');
    expect(com.className).toBe('cartao metrica metrica-alerta');
    expect(com.querySelector('.metrica-valor')!.textContent).toBe('412 MB/s');
    expect(sem.querySelector('.metrica-valor')!.textContent).toBe('12');
  });
});

describe('LinhaConfig', () => {
  it('brings its whole row into view when a control in it takes the focus', () => {
    const rolar = vi.fn();
    Element.prototype.scrollIntoView = rolar;
    render(
      <LinhaConfig titulo="Última" descricao="A linha do fim da lista.">
        <button type="button">Ligar</button>
      </LinhaConfig>,
    );
    screen.getByRole('button', { name: 'Ligar' }).focus();
    expect(rolar).toHaveBeenCalledWith({ block: 'nearest' });
    expect(rolar.mock.contexts[0]).toHaveProperty('className', 'linha-config');
  });
});
