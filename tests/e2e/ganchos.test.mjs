// The test program's hooks: dialogs answer from the queue the test fills, the power action
// is only recorded. The user's program has neither: its dialogs over this transport answer
// null and leave the queue alone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, test } from 'node:test';
import {
  filaDeDialogos,
  iniciarPrograma,
  invocar,
  pastaTemporaria,
  registroEnergia,
} from './programa.mjs';

const programaTeste = process.env.VELKORA_PROGRAMA_TESTE;
const programa = process.env.VELKORA_PROGRAMA;
if (!programaTeste || !programa)
  throw new Error('VELKORA_PROGRAMA_TESTE and VELKORA_PROGRAMA must be set');

const abertos = [];
after(async () => {
  for (const { app, tmp } of abertos) {
    await app.parar();
    tmp.remover();
  }
});

async function iniciar(qual, ganchos) {
  const tmp = pastaTemporaria();
  const feitos = ganchos.map((g) => g(tmp.raiz));
  const ambiente = Object.assign({}, ...feitos.map((g) => g.ambiente));
  const app = await iniciarPrograma(qual, tmp.raiz, { ambiente });
  abertos.push({ app, tmp });
  return { app, ganchos: feitos };
}

test('no programa de teste os diálogos respondem da fila, em ordem, e depois null', async () => {
  const { app, ganchos } = await iniciar(programaTeste, [filaDeDialogos]);
  const [dialogos] = ganchos;
  dialogos.responder('/tmp/um.csv', ['/a', '/b']);
  assert.deepEqual(await invocar(app, 'plugin:dialog|save', { title: 'T', defaultPath: 'r.csv' }), {
    ok: '/tmp/um.csv',
  });
  assert.deepEqual(await invocar(app, 'plugin:dialog|open', { multiple: true }), {
    ok: ['/a', '/b'],
  });
  assert.deepEqual(await invocar(app, 'plugin:dialog|open', {}), { ok: null });
  dialogos.responder(null, '/depois');
  assert.deepEqual(await invocar(app, 'plugin:dialog|open', {}), { ok: null });
  assert.deepEqual(await invocar(app, 'plugin:dialog|open', {}), { ok: '/depois' });
  assert.deepEqual(
    dialogos.pedidos().map((p) => [p.dialogo, p.argumentos]),
    [
      ['save', { title: 'T', defaultPath: 'r.csv' }],
      ['open', { multiple: true }],
      ['open', {}],
      ['open', {}],
      ['open', {}],
    ],
  );
});

test('no programa de teste a ação de energia só é registrada', async () => {
  const { app, ganchos } = await iniciar(programaTeste, [registroEnergia]);
  const [energia] = ganchos;
  assert.deepEqual(await invocar(app, 'acao_energia', { acao: 'desligar' }), { ok: null });
  assert.deepEqual(await invocar(app, 'acao_energia', { acao: 'suspender' }), { ok: null });
  assert.deepEqual(await invocar(app, 'acao_energia', { acao: 'reiniciar' }), {
    erro: 'ação desconhecida',
  });
  assert.deepEqual(energia.chamadas(), ['desligar', 'suspender']);
});

test('sem registro, a ação de energia do programa de teste é recusada', async () => {
  const { app } = await iniciar(programaTeste, []);
  assert.deepEqual(await invocar(app, 'acao_energia', { acao: 'desligar' }), {
    erro: 'sem registro de energia',
  });
});

test('o programa do usuário ignora a fila de diálogos', async () => {
  const { app, ganchos } = await iniciar(programa, [filaDeDialogos]);
  const [dialogos] = ganchos;
  dialogos.responder('/tmp/x');
  assert.deepEqual(await invocar(app, 'plugin:dialog|save', {}), { ok: null });
  assert.deepEqual(dialogos.pedidos(), []);
  assert.equal(readFileSync(dialogos.ambiente.VELKORA_DIALOGOS, 'utf8'), '"/tmp/x"\n');
});
