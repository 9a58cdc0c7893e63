// The new-copy and drives screens mounted together under both providers, routed by the
// current screen as the frame does, over the fake shell with two drives.
import { act, render, screen } from '@testing-library/react';
import { beforeAll, beforeEach, expect, vi } from 'vitest';
import type { ValorCopia, ValorEstado } from '../../estado';
import type { UnidadeDto } from '../../ponte/tipos';
import { carregarEstado, esvaziar, limparShell, respostas, resumo, shell } from './copiaFalsa';

export const GiB = 1024 ** 3;

export const unidade = (raiz: string, mudanca: Partial<UnidadeDto> = {}): UnidadeDto => ({
  raiz,
  rotulo: '',
  sistemaArquivos: 'ext4',
  tipo: 'SSD',
  total: 100 * GiB,
  livre: 50 * GiB,
  removivel: false,
  rede: false,
  sistema: raiz === '/',
  serie: `S${raiz}`,
  ...mudanca,
});

export const raiz = unidade('/');
export const pendrive = unidade('/media/u/X', { rotulo: 'PENDRIVE', removivel: true, livre: 1000 });
export const unidades = [raiz, pendrive];

export let copia: () => ValorCopia;
export let estado: () => ValorEstado;

// The two providers and the two screens, routed by the current screen as the frame does.
export async function montar(): Promise<void> {
  const modulos = await carregarEstado();
  const { TelaNovaCopia } = await import('../../telas/novaCopia/TelaNovaCopia');
  const { TelaUnidades } = await import('../../telas/unidades/TelaUnidades');
  let ultimaCopia: ValorCopia;
  let ultimoEstado: ValorEstado;
  function Rota() {
    ultimaCopia = modulos.useCopia();
    ultimoEstado = modulos.useEstado();
    if (ultimoEstado.tela === 'nova-copia') return <TelaNovaCopia />;
    if (ultimoEstado.tela === 'unidades') return <TelaUnidades />;
    return <p>tela {ultimoEstado.tela}</p>;
  }
  render(
    <modulos.ProvedorEstado>
      <modulos.ProvedorCopia>
        <Rota />
      </modulos.ProvedorCopia>
    </modulos.ProvedorEstado>,
  );
  copia = () => ultimaCopia;
  estado = () => ultimoEstado;
  await vi.waitFor(() => expect(shell.nomes()).toContain('listar_unidades'));
  await esvaziar();
}

export async function comOrigens(caminhos: string[], bytes = 5000): Promise<void> {
  respostas.contar_origens = (args) =>
    (args.caminhos as string[]).map((c) => resumo(c, { bytes, ehPasta: true, pastas: 2 }));
  await act(() => copia().adicionarOrigens(caminhos));
}

export const chamadas = (cmd: string) => shell.chamadas.filter((c) => c.cmd === cmd);
export const botao = (nome: string | RegExp) => screen.getByRole('button', { name: nome });

// Registers, in the calling test file, the set-up of the screens' tests: the screens'
// modules transformed once, so that no single test carries that load, and a fresh shell
// with two drives before each test.
export function prepararTelasDestino(): void {
  beforeAll(async () => {
    await import('../../telas/novaCopia/TelaNovaCopia');
    await import('../../telas/unidades/TelaUnidades');
  }, 60_000);

  beforeEach(() => {
    limparShell();
    localStorage.setItem('velkora.idioma', 'pt');
    respostas.listar_unidades = () => unidades;
    respostas.velocidades_salvas = () => ({});
    respostas.iniciar_copia = () => 7;
  });
}
