// The settings screen and the integration hook inside the two page-wide providers, over the fake
// shell; the screen can be shown and taken away as leaving it would.

import { act, render } from '@testing-library/react';
import { useState } from 'react';
import { vi } from 'vitest';
import type { ValorCopia, ValorEstado } from '../../estado';
import { carregarEstado, esvaziar, shell } from './copiaFalsa';

type Modulos = {
  estado: typeof import('../../estado');
  tela: typeof import('../../telas/configuracoes/TelaConfiguracoes');
  integracao: typeof import('../../telas/configuracoes/useIntegracao');
  config: typeof import('../../base/config');
};

let modulos: Modulos;

// Loaded after the fake shell, with the copy state's own instance.
export async function carregarConfiguracoes(): Promise<Modulos> {
  const estado = await carregarEstado();
  modulos = {
    estado,
    tela: await import('../../telas/configuracoes/TelaConfiguracoes'),
    integracao: await import('../../telas/configuracoes/useIntegracao'),
    config: await import('../../base/config'),
  };
  return modulos;
}

export interface Montada {
  copia: () => ValorCopia;
  estado: () => ValorEstado;
  mostrarTela: (mostrar: boolean) => void;
}

export async function montarConfiguracoes({
  tela = true,
  integracao = true,
} = {}): Promise<Montada> {
  const { ProvedorEstado, ProvedorCopia, useCopia, useEstado } = modulos.estado;
  const { TelaConfiguracoes } = modulos.tela;
  const { useIntegracao } = modulos.integracao;
  let copia: ValorCopia | null = null;
  let pagina: ValorEstado | null = null;
  let mostrar: (mostrar: boolean) => void = () => {};
  function Espiao() {
    copia = useCopia();
    pagina = useEstado();
    return null;
  }
  function Integracao() {
    useIntegracao();
    return null;
  }
  function Conteudo() {
    const [visivel, setVisivel] = useState(tela);
    mostrar = setVisivel;
    return visivel ? <TelaConfiguracoes /> : null;
  }
  render(
    <ProvedorEstado>
      <ProvedorCopia>
        <Espiao />
        {integracao && <Integracao />}
        <Conteudo />
      </ProvedorCopia>
    </ProvedorEstado>,
  );
  if (integracao) {
    await vi.waitFor(() => {
      const ouvidos = shell.chamadas
        .filter((c) => c.cmd === 'plugin:event|listen')
        .map((c) => c.args.event);
      for (const evento of ['adicionar-origens', 'janela-reaberta', 'expandir-mini', 'atalho']) {
        if (!ouvidos.includes(evento)) throw new Error(`${evento} não ouvido`);
      }
    });
  }
  await esvaziar();
  return {
    copia: () => copia!,
    estado: () => pagina!,
    mostrarTela: (visivel) => act(() => mostrar(visivel)),
  };
}

export const enviados = (cmd: string) =>
  shell.chamadas.filter((c) => c.cmd === cmd).map((c) => c.args);
