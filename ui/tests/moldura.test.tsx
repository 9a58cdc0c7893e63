import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ValorCopia, ValorEstado } from '../estado';
import {
  carregarEstado,
  emitir,
  esvaziar,
  limparShell,
  preparar,
  progresso,
  relatorio,
  respostas,
  shell,
  type Pagina,
} from './apoio/copiaFalsa';

type Modulos = {
  estado: Awaited<ReturnType<typeof carregarEstado>>;
  Estrutura: typeof import('../moldura/Estrutura').Estrutura;
  Raiz: typeof import('../moldura/Raiz').Raiz;
  AnuncioCopia: typeof import('../moldura/AnuncioCopia').AnuncioCopia;
};
let m: Modulos;

interface PedidoVisto {
  pedindo: boolean;
  aoAtender: () => void;
}
let pedidoVisto: PedidoVisto | null = null;

// Every test loads the page afresh: the program's version is asked once per page load.
beforeEach(async () => {
  limparShell();
  pedidoVisto = null;
  // The quit confirmation's place holds a reader of the request the layout hands it; mocked
  // anew with each load, so it sees this load's modules.
  vi.doMock('../moldura/encaixes', async (original) => ({
    ...(await original<typeof import('../moldura/encaixes')>()),
    ConfirmarSaida: function LeitorPedido(props: PedidoVisto) {
      pedidoVisto = props;
      return null;
    },
  }));
  // What the hosted screens ask at mount, answered empty.
  respostas.listar_unidades = () => [];
  respostas.velocidades_salvas = () => ({});
  respostas.tarefas_interrompidas = () => [];
  respostas.listar_fila = () => [];
  respostas.listar_projetos = () => [];
  respostas.tomar_origens_pendentes = () => [];
  const estado = await carregarEstado();
  m = {
    estado,
    Estrutura: (await import('../moldura/Estrutura')).Estrutura,
    Raiz: (await import('../moldura/Raiz')).Raiz,
    AnuncioCopia: (await import('../moldura/AnuncioCopia')).AnuncioCopia,
  };
});

async function montarMoldura(): Promise<Pagina> {
  const { ProvedorEstado, ProvedorCopia, useCopia, useEstado } = m.estado;
  let copia: ValorCopia | null = null;
  let pagina: ValorEstado | null = null;
  function Espiao() {
    copia = useCopia();
    pagina = useEstado();
    return null;
  }
  render(
    <ProvedorEstado>
      <ProvedorCopia>
        <Espiao />
        <m.Estrutura />
        <m.AnuncioCopia />
      </ProvedorCopia>
    </ProvedorEstado>,
  );
  await esvaziar();
  return { copia: () => copia!, estado: () => pagina! };
}

const ir = (p: Pagina, tela: Parameters<ValorEstado['irPara']>[0]) =>
  act(() => p.estado().irPara(tela));

const chamadas = (cmd: string) => shell.chamadas.filter((c) => c.cmd === cmd);
const barraTitulo = () => document.querySelector<HTMLElement>('header.barra-titulo');
const lateral = () => screen.getByRole('navigation', { name: 'Principal' });
const itemLateral = (nome: string | RegExp) =>
  within(lateral()).getByRole('button', { name: nome });

// A page copy started from the new-copy screen, answered with `id`.
async function iniciarCopia(p: Pagina, id: number): Promise<void> {
  await preparar(p);
  respostas.iniciar_copia = () => id;
  await act(() => p.copia().iniciar());
  await esvaziar();
}

describe('the root', () => {
  it('stands the layout inside both providers: title bar, sidebar and the first screen', async () => {
    render(<m.Raiz />);
    await esvaziar();
    const barra = barraTitulo()!;
    const nome = within(barra).getByText('Velkora Copy');
    expect(nome.hasAttribute('data-arrastar-janela')).toBe(true);
    expect(barra.hasAttribute('data-arrastar-janela')).toBe(true);
    expect(lateral()).toBeTruthy();
    expect(screen.getByRole('main').textContent).toContain('Nova cópia');
  });
});

describe('the title bar', () => {
  it('keeps its buttons out of the Tab order and follows the maximised state', async () => {
    respostas['plugin:window|is_maximized'] = () => true;
    await montarMoldura();
    const barra = barraTitulo()!;
    const botoes = within(barra).getAllByRole('button');
    expect(botoes.map((b) => b.getAttribute('aria-label'))).toEqual([
      'Minimizar',
      'Restaurar',
      'Fechar',
    ]);
    expect(botoes.every((b) => b.tabIndex === -1 && b.title === b.getAttribute('aria-label'))).toBe(
      true,
    );
    for (const botao of botoes) fireEvent.click(botao);
    await esvaziar();
    expect(shell.nomes().filter((n) => /\|(minimize|toggle_maximize|close)$/.test(n))).toEqual([
      'plugin:window|minimize',
      'plugin:window|toggle_maximize',
      'plugin:window|close',
    ]);
  });

  it('gains the collapse button on the progress screen only', async () => {
    const p = await montarMoldura();
    const recolher = () => screen.queryByRole('button', { name: 'Recolher para mini janela' });
    expect(recolher()).toBeNull();
    await iniciarCopia(p, 7);
    expect(p.estado().tela).toBe('copiando');
    expect(recolher()!.tabIndex).toBe(-1);
    await ir(p, 'concluido');
    expect(recolher()).toBeNull();
  });
});

describe('the sidebar', () => {
  it('lists the screens in order, then About and the version', async () => {
    await montarMoldura();
    const rotulos = within(lateral())
      .getAllByRole('button')
      .map((b) => b.textContent);
    expect(rotulos).toEqual([
      'Nova cópia',
      'Projetos',
      'Fila',
      'Unidades',
      'Configurações',
      'Sobre',
    ]);
    expect(lateral().lastElementChild!.textContent).toBe('v0.1.0');
  });

  it.each([
    ['nova-copia', 'Nova cópia'],
    ['projetos', 'Projetos'],
    ['projeto', 'Projetos'],
    ['fila', 'Fila'],
    ['unidades', 'Unidades'],
    ['configuracoes', 'Configurações'],
  ] as const)('marks the current item on %s', async (tela, atual) => {
    const p = await montarMoldura();
    await ir(p, tela);
    const marcados = within(lateral())
      .getAllByRole('button')
      .filter((b) => b.getAttribute('aria-current') === 'page')
      .map((b) => b.textContent);
    expect(marcados).toEqual([atual]);
  });

  it('goes to the screen of the item clicked, mounting it afresh', async () => {
    const p = await montarMoldura();
    fireEvent.click(itemLateral('Unidades'));
    expect(p.estado().tela).toBe('unidades');
    const antes = screen.getByRole('main').firstElementChild;
    fireEvent.click(itemLateral('Fila'));
    expect(p.estado().tela).toBe('fila');
    expect(screen.getByRole('main').firstElementChild).not.toBe(antes);
  });

  it('counts the active queue tasks, again on every change of the queue', async () => {
    const linha = (id: number, estado: string) => ({ id, estado });
    respostas.listar_fila = () => [
      linha(1, 'copiando'),
      linha(2, 'naFila'),
      linha(3, 'pausada'),
      linha(4, 'concluida'),
      linha(5, 'erro'),
      linha(6, 'cancelada'),
    ];
    const p = await montarMoldura();
    const contador = () => itemLateral(/^Fila/).querySelector('.contador');
    expect(contador()!.textContent).toBe('3');
    expect(contador()!.classList.contains('contador-ativo')).toBe(false);
    await ir(p, 'fila');
    expect(contador()!.classList.contains('contador-ativo')).toBe(true);

    respostas.listar_fila = () => [linha(4, 'concluida')];
    await emitir('fila-mudou', null);
    expect(contador()).toBeNull();

    respostas.listar_fila = () => {
      throw 'falhou';
    };
    await emitir('fila-mudou', null);
    expect(contador()).toBeNull();
  });

  it('shows the page copy as a card that leads to its progress, then to its report', async () => {
    const p = await montarMoldura();
    const cartao = () => lateral().querySelector('.lateral-copia') as HTMLElement | null;
    expect(cartao()).toBeNull();

    await iniciarCopia(p, 7);
    await ir(p, 'fila');
    expect(cartao()!.title).toBe('Voltar para a cópia em andamento');
    expect(cartao()!.textContent).toBe('Copiando0%Fotos');

    await emitir('copia-progresso', progresso(7, { bytesCopiados: 33, pausado: true }));
    expect(cartao()!.textContent).toBe('Pausado33%Fotos');
    expect(within(cartao()!).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('33');
    fireEvent.click(cartao()!);
    expect(p.estado().tela).toBe('copiando');

    await ir(p, 'fila');
    await emitir('copia-concluida', relatorio(7));
    expect(p.estado().tela).toBe('fila');
    expect(cartao()!.textContent).toBe('Concluídaver resumoFotos');
    expect(cartao()!.title).toBe('Ver o resumo da cópia');
    fireEvent.click(cartao()!);
    expect(p.estado().tela).toBe('concluido');
    expect(screen.queryByRole('navigation')).toBeNull();
  });

  it('says a cancelled copy was cancelled, and a move that it moves', async () => {
    const p = await montarMoldura();
    await preparar(p);
    act(() => p.copia().ajustar({ modo: 'mover' }));
    respostas.iniciar_copia = () => 8;
    await act(() => p.copia().iniciar());
    await ir(p, 'projetos');
    const cartao = () => lateral().querySelector('.lateral-copia')!;
    expect(cartao().textContent).toBe('Movendo0%Fotos');
    await emitir('copia-concluida', relatorio(8, { cancelada: true }));
    expect(cartao().textContent).toBe('Canceladaver resumoFotos');
  });
});

describe('the content area', () => {
  it('shows the copy views in place of the routed screens, without the sidebar', async () => {
    const p = await montarMoldura();
    await iniciarCopia(p, 7);
    await emitir('copia-concluida', relatorio(7));
    for (const tela of ['copiando', 'concluido'] as const) {
      await ir(p, tela);
      expect(screen.queryByRole('navigation')).toBeNull();
      expect(screen.getByRole('main').textContent).not.toBe('');
    }
  });

  it('leaves the area empty for an id without a screen', async () => {
    const p = await montarMoldura();
    await act(() => p.estado().irPara('inexistente' as never));
    expect(screen.getByRole('main').childElementCount).toBe(0);
    expect(lateral()).toBeTruthy();
  });

  it('ends the destination choice whenever the drives screen is left', async () => {
    const p = await montarMoldura();
    await ir(p, 'unidades');
    act(() => p.copia().setEscolhendoDestino(true));
    expect(p.copia().escolhendoDestino).toBe(true);
    await ir(p, 'fila');
    expect(p.copia().escolhendoDestino).toBe(false);
  });
});

describe('the mini window', () => {
  const janela = () =>
    shell.chamadas
      .filter((c) => c.cmd.startsWith('plugin:window|') && c.cmd !== 'plugin:window|is_maximized')
      .map((c) => c.cmd.slice('plugin:window|'.length) + JSON.stringify(c.args));

  it('replaces the whole layout, and the layout comes back whole', async () => {
    const p = await montarMoldura();
    await iniciarCopia(p, 7);
    fireEvent.click(screen.getByRole('button', { name: 'Recolher para mini janela' }));
    await esvaziar();
    expect(p.copia().mini).toBe(true);
    expect(barraTitulo()).toBeNull();
    expect(screen.getByRole('main').className).toBe('mini-janela');
    expect(janela().at(-1)).toBe('set_always_on_top{"value":true}');

    await act(() => p.copia().alternarMini(false));
    expect(barraTitulo()!).toBeTruthy();
    expect(screen.getByRole('main')).toBeTruthy();
  });

  it('runs the switches one after another, never interleaved', async () => {
    respostas['plugin:window|outer_position'] = () => ({ x: 10, y: 20 });
    respostas['plugin:window|inner_size'] = () => ({ width: 1040, height: 680 });
    const p = await montarMoldura();
    shell.chamadas.length = 0;
    await act(async () => {
      void p.copia().alternarMini(true);
      void p.copia().alternarMini(false);
      await p.copia().alternarMini(true);
    });
    const entrar = [
      'outer_position{}',
      'inner_size{}',
      'set_min_size{"size":null}',
      'set_resizable{"value":false}',
      'set_size{"size":{"unit":"logical","width":380,"height":150}}',
      'current_monitor{}',
      'set_always_on_top{"value":true}',
    ];
    const sair = [
      'set_always_on_top{"value":false}',
      'set_resizable{"value":true}',
      'set_min_size{"size":{"unit":"logical","width":900,"height":600}}',
      'set_size{"size":{"unit":"physical","width":1040,"height":680}}',
      'set_position{"position":{"unit":"physical","x":10,"y":20}}',
      'set_focus{}',
    ];
    expect(janela()).toEqual([...entrar, ...sair, ...entrar]);
    expect(p.copia().mini).toBe(true);
  });
});

describe('the quit request', () => {
  it('is held from the event until the confirmation takes it, in mini mode too', async () => {
    const p = await montarMoldura();
    expect(pedidoVisto!.pedindo).toBe(false);
    await emitir('pedir-sair', null);
    expect(pedidoVisto!.pedindo).toBe(true);
    act(() => pedidoVisto!.aoAtender());
    expect(pedidoVisto!.pedindo).toBe(false);

    await iniciarCopia(p, 7);
    await act(() => p.copia().alternarMini(true));
    pedidoVisto = null;
    await emitir('pedir-sair', null);
    expect(pedidoVisto).toBeNull();
    await act(() => p.copia().alternarMini(false));
    expect(pedidoVisto!.pedindo).toBe(true);
  });
});

describe('the news of a version', () => {
  interface Caso {
    nome: string;
    versao: 'falha' | string;
    vista: string | null;
    selo: boolean;
    guardadaAposSobre: string | null;
  }
  const casos: Caso[] = [
    {
      nome: 'a version never seen is flagged, and About marks it seen',
      versao: '1.2.3',
      vista: '1.0.0',
      selo: true,
      guardadaAposSobre: '1.2.3',
    },
    {
      nome: 'the version already seen is not flagged',
      versao: '1.2.3',
      vista: '1.2.3',
      selo: false,
      guardadaAposSobre: '1.2.3',
    },
    {
      nome: 'without the real version nothing is flagged or stored',
      versao: 'falha',
      vista: null,
      selo: false,
      guardadaAposSobre: null,
    },
  ];

  it.each(casos)('$nome', async ({ versao, vista, selo, guardadaAposSobre }) => {
    if (vista !== null) localStorage.setItem('velkora.novidadesVistas', vista);
    respostas['plugin:app|version'] = () => {
      if (versao === 'falha') throw 'sem versão';
      return versao;
    };
    const p = await montarMoldura();
    const sobre = () => itemLateral(/^Sobre/);
    expect(sobre().textContent).toBe(selo ? 'SobreNOVO' : 'Sobre');
    expect(lateral().lastElementChild!.textContent).toBe(
      versao === 'falha' ? 'v0.1.0' : `v${versao}`,
    );
    fireEvent.click(sobre());
    await esvaziar();
    expect(p.estado().modal).toBe('sobre');
    expect(localStorage.getItem('velkora.novidadesVistas')).toBe(guardadaAposSobre);
    expect(sobre().textContent).toBe('Sobre');
  });

  it('stores the seen version asked for before the version was known once it is', async () => {
    let responderVersao: (versao: string) => void = () => {};
    respostas['plugin:app|version'] = () => new Promise((r) => (responderVersao = r));
    await montarMoldura();
    fireEvent.click(itemLateral(/^Sobre/));
    await esvaziar();
    expect(localStorage.getItem('velkora.novidadesVistas')).toBeNull();
    expect(lateral().lastElementChild!.textContent).toBe('v0.1.0');
    await act(async () => responderVersao('2.0.0'));
    await esvaziar();
    expect(localStorage.getItem('velkora.novidadesVistas')).toBe('2.0.0');
    expect(itemLateral(/^Sobre/).textContent).toBe('Sobre');
    expect(chamadas('plugin:app|version')).toHaveLength(1);
  });
});

describe('the focus and what is announced', () => {
  const conflito = (nome: string) => ({
    origem: '/home/ana/' + nome,
    destino: '/media/ana/Backup/' + nome,
    tamanhoOrigem: 1,
    tamanhoDestino: 2,
    escritaOrigem: 0,
    escritaDestino: 0,
  });
  const focado = () => document.activeElement as HTMLElement;

  it('moves to the heading of each new screen, or to the first control of the mini window', async () => {
    const p = await montarMoldura();
    await ir(p, 'fila');
    expect(focado().tagName).toBe('H1');
    expect(focado().textContent).toBe('Fila');
    fireEvent.click(itemLateral('Nova cópia'));
    expect(focado().textContent).toBe('Nova cópia');
    await iniciarCopia(p, 7);
    expect(p.estado().tela).toBe('copiando');
    expect(focado().closest('main')).toBe(screen.getByRole('main'));
    expect(focado().tagName).toBe('H1');
    fireEvent.click(screen.getByRole('button', { name: 'Recolher para mini janela' }));
    await esvaziar();
    expect(focado()).toBe(within(screen.getByRole('main')).getAllByRole('button')[0]);
    await act(() => p.copia().alternarMini(false));
    expect(focado().tagName).toBe('H1');
    await emitir('copia-concluida', relatorio(7));
    expect(p.estado().tela).toBe('concluido');
    expect(focado().textContent).toBe(screen.getByRole('heading', { level: 1 }).textContent);
  });

  it('announces new pending conflicts and the end of the copy, politely', async () => {
    const p = await montarMoldura();
    const anuncio = screen.getByRole('status');
    expect(anuncio.getAttribute('aria-live')).toBe('polite');
    await iniciarCopia(p, 7);
    respostas.conflitos_pendentes = () => [conflito('a')];
    await emitir('copia-progresso', progresso(7, { conflitos: 1 }));
    expect(anuncio.textContent).toBe('1 conflito aguardando');
    respostas.conflitos_pendentes = () => [conflito('a'), conflito('b')];
    await emitir('copia-progresso', progresso(7, { conflitos: 2 }));
    expect(anuncio.textContent).toBe('2 conflitos aguardando');
    await emitir('copia-concluida', relatorio(7, { cancelada: true }));
    expect(anuncio.textContent).toBe('Cópia cancelada');
  });
});
