import { beforeEach, describe, expect, it, vi } from 'vitest';
import { instalarShellFalso, type Respostas } from './apoio/shellFalso';

const respostas: Respostas = {};
const shell = instalarShellFalso(respostas);

async function carregar() {
  vi.resetModules();
  return import('../base/notificacoes');
}

beforeEach(() => {
  shell.chamadas.length = 0;
  for (const chave of Object.keys(respostas)) delete respostas[chave];
});

describe('notificar', () => {
  it('asks for permission once and keeps the answer', async () => {
    respostas['plugin:notification|is_permission_granted'] = () => false;
    respostas['plugin:notification|request_permission'] = () => 'granted';
    const { notificar } = await carregar();
    await notificar('Cópia concluída', '3 arquivos');
    await notificar('Cópia concluída', '4 arquivos');
    expect(shell.chamadas).toEqual([
      { cmd: 'plugin:notification|is_permission_granted', args: {} },
      { cmd: 'plugin:notification|request_permission', args: {} },
      { cmd: 'plugin:notification|notify', args: { title: 'Cópia concluída', body: '3 arquivos' } },
      { cmd: 'plugin:notification|notify', args: { title: 'Cópia concluída', body: '4 arquivos' } },
    ]);
  });

  it('shows nothing once refused, and asks again after a failed question', async () => {
    let falhar = true;
    respostas['plugin:notification|is_permission_granted'] = () => {
      if (falhar) throw 'indisponível';
      return false;
    };
    respostas['plugin:notification|request_permission'] = () => 'denied';
    const { notificar } = await carregar();
    await expect(notificar('a', 'b')).resolves.toBeUndefined();
    falhar = false;
    await notificar('a', 'b');
    await notificar('a', 'b');
    expect(shell.nomes()).toEqual([
      'plugin:notification|is_permission_granted',
      'plugin:notification|is_permission_granted',
      'plugin:notification|request_permission',
    ]);
  });
});
