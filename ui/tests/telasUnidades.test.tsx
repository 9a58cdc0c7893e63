import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { adiar, esvaziar, responder, respostas, shell } from './apoio/copiaFalsa';
import {
  GiB,
  unidade,
  raiz,
  pendrive,
  copia,
  estado,
  montar,
  comOrigens,
  chamadas,
  botao,
  prepararTelasDestino,
} from './apoio/telasDestino';

prepararTelasDestino();

const ERRO_PONTOS = 'O nome não pode ser “.” nem “..”';

async function escolhendo(): Promise<void> {
  act(() => {
    copia().setEscolhendoDestino(true);
    estado().irPara('unidades');
  });
  await esvaziar();
}

// The drive's own button, and the card that holds it.
const escolha = (raiz: string) => screen.getByRole('button', { name: raiz });
const cartao = (raiz: string) => escolha(raiz).closest<HTMLElement>('.un-cartao')!;

describe('the destination chooser', () => {
  it('starts on the newest favourite on a connected drive, and uses it', async () => {
    localStorage.setItem(
      'velkora.destinosFavoritos',
      JSON.stringify(['/media/u/Sumido/a', '/media/u/X/Fotos', '/home/u/b']),
    );
    await montar();
    await escolhendo();
    expect(botao('Usar /media/u/X/Fotos')).toBeTruthy();
    expect(escolha('/media/u/X').getAttribute('aria-pressed')).toBe('true');
    expect(escolha('/').getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(botao('Usar /media/u/X/Fotos'));
    expect(copia().rascunho.destino).toBe('/media/u/X/Fotos');
    expect(estado().tela).toBe('nova-copia');
    expect(copia().escolhendoDestino).toBe(false);
    // Not ticked: the favourites stay as they were.
    expect(JSON.parse(localStorage.getItem('velkora.destinosFavoritos')!)[0]).toBe(
      '/media/u/Sumido/a',
    );
  });

  it('without favourites starts on a roomy drive that is not the source nor the system', async () => {
    respostas.listar_unidades = () => [raiz, unidade('/media/u/Y', { livre: 50 * GiB }), pendrive];
    await montar();
    await comOrigens(['/media/u/X/Fotos']);
    await escolhendo();
    expect(screen.getByText(/^Precisa de/).textContent).toBe('Precisa de 5 KB livres.');
    expect(escolha('/media/u/Y').getAttribute('aria-pressed')).toBe('true');
    expect(within(cartao('/media/u/X')).getByText('É a unidade de origem')).toBeTruthy();
  });

  it('keeps the destination already chosen, a click on its drive keeps it, on another takes the root', async () => {
    await montar();
    act(() => copia().definirDestino('/media/u/X/Fotos'));
    localStorage.setItem('velkora.destinosFavoritos', JSON.stringify(['/home/u/b']));
    await escolhendo();
    expect(botao('Usar /media/u/X/Fotos')).toBeTruthy();
    fireEvent.click(cartao('/media/u/X'));
    expect(botao('Usar /media/u/X/Fotos')).toBeTruthy();
    // One control per focus stop: the drive's own button, which picks it (from the keyboard
    // too), and the speed test's, neither inside the other.
    expect(document.querySelectorAll('button button, [role="button"] button')).toHaveLength(0);
    fireEvent.click(escolha('/'));
    expect(botao('Usar /')).toBeTruthy();
    expect(escolha('/').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Lembrar como destino favorito' }));
    fireEvent.click(botao('Usar /'));
    expect(JSON.parse(localStorage.getItem('velkora.destinosFavoritos')!)).toEqual([
      '/',
      '/home/u/b',
    ]);
  });

  it('takes a folder from the folder dialog, opened on the chosen folder', async () => {
    respostas['plugin:dialog|open'] = () => '/media/u/X/Escolhida';
    await montar();
    act(() => copia().definirDestino('/media/u/X/Fotos'));
    await escolhendo();
    fireEvent.click(botao('Procurar…'));
    await esvaziar();
    expect(shell.chamadas.find((c) => c.cmd === 'plugin:dialog|open')!.args).toEqual({
      directory: true,
      defaultPath: '/media/u/X/Fotos',
      title: 'Escolher a pasta de destino',
    });
    expect(botao('Usar /media/u/X/Escolhida')).toBeTruthy();
  });

  it('creates a new folder joined with "/", refusing names that would not make one', async () => {
    adiar('criar_pasta');
    await montar();
    act(() => copia().definirDestino('/media/u/X/'));
    await escolhendo();
    fireEvent.click(botao('Nova pasta'));
    const dialogo = screen.getByRole('dialog', { name: 'Nova pasta em /media/u/X/' });
    const campo = within(dialogo).getByRole('textbox', { name: 'Nome da pasta' });
    fireEvent.change(campo, { target: { value: '..' } });
    fireEvent.submit(campo);
    expect(within(dialogo).getByRole('alert').textContent).toBe(ERRO_PONTOS);
    fireEvent.change(campo, { target: { value: 'a/b' } });
    expect(within(dialogo).queryByRole('alert')).toBeNull();
    fireEvent.click(within(dialogo).getByRole('button', { name: 'Criar pasta' }));
    expect(within(dialogo).getByRole('alert').textContent).toBe(
      'O nome não pode ter < > : " / \\ | ? *',
    );
    expect(chamadas('criar_pasta')).toHaveLength(0);
    fireEvent.change(campo, { target: { value: '  Nova  ' } });
    fireEvent.submit(campo);
    await esvaziar();
    expect(chamadas('criar_pasta')[0].args).toEqual({ caminho: '/media/u/X/Nova' });
    await responder('criar_pasta', null);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(botao('Usar /media/u/X/Nova')).toBeTruthy();
  });

  it('keeps the dialog open with the backend text when the folder cannot be made', async () => {
    respostas.criar_pasta = () => {
      throw 'acesso negado';
    };
    await montar();
    act(() => copia().definirDestino('/'));
    await escolhendo();
    fireEvent.click(botao('Nova pasta'));
    const campo = screen.getByRole('textbox', { name: 'Nome da pasta' });
    fireEvent.change(campo, { target: { value: 'x' } });
    fireEvent.submit(campo);
    await esvaziar();
    expect(chamadas('criar_pasta')[0].args).toEqual({ caminho: '/x' });
    expect(screen.getByRole('alert').textContent).toBe('Não foi possível criar: acesso negado');
    expect(botao('Usar /')).toBeTruthy();
  });

  it('"Voltar" leaves the destination as it was', async () => {
    await montar();
    await escolhendo();
    fireEvent.click(cartao('/media/u/X'));
    fireEvent.click(botao('Voltar'));
    expect(copia().rascunho.destino).toBeNull();
    expect(estado().tela).toBe('nova-copia');
  });
});

describe('the drives screen', () => {
  it('lists the drives without choosing, and tests one from its card', async () => {
    adiar('testar_unidade');
    await montar();
    act(() => estado().irPara('unidades'));
    await esvaziar();
    expect(screen.getByRole('heading', { name: 'Unidades' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: '/media/u/X' })).toBeNull();
    expect(screen.queryByText('Pasta')).toBeNull();
    const [, cartaoPendrive] = document.querySelectorAll('.un-cartao');
    expect(within(cartaoPendrive as HTMLElement).getByText('Removível · ext4')).toBeTruthy();
    fireEvent.click(
      within(cartaoPendrive as HTMLElement).getByRole('button', { name: 'Testar velocidade' }),
    );
    await esvaziar();
    expect(chamadas('testar_unidade')[0].args).toEqual({
      raiz: '/media/u/X',
      serie: 'S/media/u/X',
    });
    expect(within(cartaoPendrive as HTMLElement).getByText('Testando…')).toBeTruthy();
    await responder('testar_unidade', {
      leitura: 300 * 1024 ** 2,
      gravacao: 200 * 1024 ** 2,
      quandoMs: 5,
    });
    expect(within(cartaoPendrive as HTMLElement).getByText('200 MB/s')).toBeTruthy();
    expect(
      within(cartaoPendrive as HTMLElement).getByRole('button', { name: 'Testar de novo' }),
    ).toBeTruthy();
  });

  it('a test in the chooser never picks the card, and its failure shows on the card', async () => {
    respostas.testar_unidade = () => {
      throw 'outro teste de velocidade está rodando';
    };
    await montar();
    act(() => copia().definirDestino('/home/u'));
    await escolhendo();
    fireEvent.click(
      within(cartao('/media/u/X')).getByRole('button', { name: 'Testar velocidade' }),
    );
    await esvaziar();
    expect(escolha('/media/u/X').getAttribute('aria-pressed')).toBe('false');
    expect(botao('Usar /home/u')).toBeTruthy();
    expect(
      within(cartao('/media/u/X')).getByText('Teste: outro teste de velocidade está rodando'),
    ).toBeTruthy();
  });
});
