// The queue and project screens in chromium against the real test program: two copies to one
// drive wait their turn in the queue, a task dragged far down with a sideways drift lands last,
// and a project is made in the editor, run, duplicated, exported and imported through the
// dialogs, and given a desktop launcher, its menu used from the keyboard.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import {
  caminhoNoPath,
  filaDeDialogos,
  iniciarPrograma,
  invocar,
  pastaTemporaria,
} from './programa.mjs';

const programa = process.env.VELKORA_PROGRAMA_TESTE;
if (!programa) throw new Error('VELKORA_PROGRAMA_TESTE must name the test program');

let tmp;
let app;
let dialogos;
let navegador;
let pagina;
const erros = [];

before(async () => {
  tmp = pastaTemporaria();
  dialogos = filaDeDialogos(tmp.raiz);
  app = await iniciarPrograma(programa, tmp.raiz, { ambiente: dialogos.ambiente });
  navegador = await chromium.launch({
    executablePath: caminhoNoPath('chromium'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  const contexto = await navegador.newContext({ locale: 'pt-BR' });
  pagina = await contexto.newPage();
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  await pagina.goto(app.endereco);
});

after(async () => {
  await navegador?.close();
  await app?.parar();
  tmp?.remover();
});

const lateral = (nome) =>
  pagina.getByRole('navigation', { name: 'Principal' }).getByRole('button', { name: nome });

function arvoreCom(nome, mib) {
  const pasta = join(tmp.raiz, nome);
  mkdirSync(pasta, { recursive: true });
  writeFileSync(join(pasta, `${nome}.bin`), Buffer.alloc(mib << 20, 3));
  return pasta;
}

// The bounds only keep a broken run from hanging.
test('duas cópias para a mesma unidade esperam a vez na fila', { timeout: 120_000 }, async () => {
  await lateral(/^Fila/).click();
  await pagina.getByText('Nenhuma tarefa na fila').waitFor();
  // Every distinct pair of badges the screen shows, in order.
  await pagina.evaluate(() => {
    window.__estadosFila = [];
    setInterval(() => {
      const selos = [...document.querySelectorAll('.fila-lista .fila-item .selo')].map(
        (s) => s.textContent,
      );
      const visto = selos.join('|');
      if (selos.length === 2 && window.__estadosFila.at(-1) !== visto) {
        window.__estadosFila.push(visto);
      }
    }, 20);
  });
  const destino = join(tmp.raiz, 'destino-fila');
  mkdirSync(destino);
  for (const nome of ['primeira', 'segunda']) {
    const resposta = await invocar(app, 'adicionar_a_fila', {
      pedido: {
        origens: [arvoreCom(nome, 12)],
        destino,
        modo: 'copiar',
        seJaExistir: 'substituir',
        verificar: false,
        manterDatas: true,
        ignorarOcultos: false,
        limiteVelocidade: 8 << 20,
      },
      nome,
      bytesTotal: 12 << 20,
      arquivosTotal: 1,
    });
    assert.equal(typeof resposta.ok, 'number', JSON.stringify(resposta));
  }
  await pagina.waitForFunction(() => window.__estadosFila.at(-1) === 'Concluída|Concluída', null, {
    timeout: 100_000,
  });
  const estados = await pagina.evaluate(() => window.__estadosFila);
  const primeiro = estados.indexOf('Copiando|Na fila');
  assert.ok(primeiro >= 0, estados.join(' → '));
  assert.ok(estados.indexOf('Concluída|Copiando') > primeiro, estados.join(' → '));
  assert.ok(!estados.includes('Copiando|Copiando'), estados.join(' → '));
  assert.equal(readFileSync(join(destino, 'segunda', 'segunda.bin')).length, 12 << 20);
  await pagina.getByRole('button', { name: 'Limpar concluídas' }).click();
  await pagina.getByText('Nenhuma tarefa na fila').waitFor();
});

test('um arrasto longo para baixo, desviando para o lado, põe a tarefa por último', async () => {
  await lateral(/^Fila/).click();
  const destino = join(tmp.raiz, 'destino-arrasto');
  mkdirSync(destino);
  const ids = {};
  for (const nome of ['um', 'dois', 'tres']) {
    const resposta = await invocar(app, 'adicionar_a_fila', {
      pedido: {
        origens: [arvoreCom(nome, 4)],
        destino,
        modo: 'copiar',
        seJaExistir: 'substituir',
        verificar: false,
        manterDatas: true,
        ignorarOcultos: false,
        limiteVelocidade: 1 << 20,
      },
      nome,
      bytesTotal: 4 << 20,
      arquivosTotal: 1,
    });
    ids[nome] = resposta.ok;
  }
  await invocar(app, 'pausar_tudo', { pausar: true });
  const ordem = async () => (await invocar(app, 'listar_fila')).ok.map((t) => t.id);
  assert.deepEqual(await ordem(), [ids.um, ids.dois, ids.tres]);
  await pagina.locator('.fila-lista .fila-item').nth(2).waitFor();

  const alca = await pagina.getByRole('button', { name: 'Arrastar um' }).boundingBox();
  const x = alca.x + alca.width / 2;
  const y = alca.y + alca.height / 2;
  await pagina.mouse.move(x, y);
  await pagina.mouse.down();
  await pagina.mouse.move(x + 90, y + 900, { steps: 30 });
  await pagina.mouse.up();
  for (let i = 0; i < 100 && (await ordem())[2] !== ids.um; i++) await pagina.waitForTimeout(50);
  assert.deepEqual(await ordem(), [ids.dois, ids.tres, ids.um]);
  await pagina
    .locator('.fila-lista .fila-item')
    .nth(2)
    .getByText('um', { exact: true })
    .waitFor();

  for (const id of Object.values(ids)) await invocar(app, 'remover_da_fila', { id });
  await pagina.getByText('Nenhuma tarefa na fila').waitFor();
  assert.deepEqual(erros, []);
});

test(
  'um projeto feito no editor roda, duplica, exporta, importa e ganha atalho',
  { timeout: 120_000 },
  async () => {
    const origem = arvoreCom('fotos', 1);
    const destino = join(tmp.raiz, 'destino-projeto');
    mkdirSync(destino);
    const nome = 'Fotos/2026';

    await lateral('Projetos').click();
    await pagina.getByText('Nenhum projeto salvo').waitFor();
    // The footer names the real folder.
    await pagina.getByText(join(tmp.raiz, 'appdata', 'VelkoraCopy', 'projetos')).waitFor();
    await pagina.getByRole('button', { name: 'Novo projeto' }).click();
    await pagina.getByPlaceholder('Backup de fotos').fill(nome);
    dialogos.responder([origem], destino);
    await pagina.getByRole('button', { name: 'Adicionar origem' }).click();
    await pagina.getByText('1,0 MB').waitFor();
    await pagina.getByRole('button', { name: 'Escolher', exact: true }).click();
    await pagina.getByTitle(destino, { exact: true }).waitFor();
    await pagina.getByRole('button', { name: 'Salvar e executar' }).click();

    // The run ends on the report; its "Nova cópia" leaves it.
    const relatorio = pagina.locator('.vk-tela');
    await relatorio.waitFor({ timeout: 60_000 });
    assert.equal(readFileSync(join(destino, 'fotos', 'fotos.bin')).length, 1 << 20);
    await relatorio.getByRole('button', { name: 'Nova cópia', exact: true }).click();
    await lateral('Projetos').click();
    const cartoes = pagina.locator('.pj-item');
    await cartoes
      .first()
      .getByText(/^Hoje \d\d:\d\d · /)
      .waitFor();

    const mais = () =>
      pagina.getByRole('button', { name: `Mais opções de ${nome}`, exact: true }).first();
    const menu = pagina.getByRole('menu');
    const focado = () => pagina.evaluate(() => document.activeElement?.textContent ?? '');
    // The menu from the keyboard: Enter opens it on its first item, the arrows move, Tab and
    // Escape close it with the focus back on its button, Enter runs an item.
    await mais().focus();
    await pagina.keyboard.press('Enter');
    await menu.waitFor();
    assert.equal(await focado(), 'Duplicar');
    await pagina.keyboard.press('Tab');
    await menu.waitFor({ state: 'detached' });
    assert.equal(
      await pagina.evaluate(() => document.activeElement?.getAttribute('aria-label')),
      `Mais opções de ${nome}`,
    );
    await pagina.keyboard.press('Enter');
    await menu.waitFor();
    await pagina.keyboard.press('Enter');
    await pagina.getByText(`${nome} (cópia)`).waitFor();

    const exportado = join(tmp.raiz, 'exportado.velkora');
    dialogos.responder(exportado);
    await mais().focus();
    await pagina.keyboard.press('Enter');
    await pagina.keyboard.press('ArrowUp');
    await pagina.keyboard.press('ArrowUp');
    assert.equal(await focado(), 'Exportar projeto (.velkora)');
    await pagina.keyboard.press('Enter');
    for (let i = 0; i < 100 && !existsSync(exportado); i++) await pagina.waitForTimeout(100);
    const arquivo = JSON.parse(readFileSync(exportado, 'utf8'));
    assert.equal(arquivo.nome, nome);
    assert.equal(arquivo.ultimaExecucao, null);

    dialogos.responder(exportado);
    await pagina.getByRole('button', { name: 'Importar projeto' }).click();
    await pagina
      .getByRole('button', { name: `Mais opções de ${nome}`, exact: true })
      .nth(1)
      .waitFor();
    assert.equal(await cartoes.count(), 3);

    await mais().focus();
    await pagina.keyboard.press('Enter');
    await pagina.keyboard.press('ArrowDown');
    assert.equal(await focado(), 'Criar atalho na área de trabalho');
    await pagina.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    await pagina.keyboard.press('Enter');
    await pagina.keyboard.press('ArrowDown');
    await pagina.keyboard.press('Enter');
    const aviso = pagina.getByRole('dialog').getByText(/^Atalho criado: /);
    await aviso.waitFor();
    const atalho = (await aviso.textContent()).replace(/^Atalho criado: /, '');
    assert.ok(atalho.startsWith(join(tmp.raiz, 'home')), atalho);
    assert.match(readFileSync(atalho, 'utf8'), /--projeto p[0-9a-z]+/);
    await pagina.getByRole('button', { name: 'Entendi' }).click();

    const pedidos = dialogos.pedidos();
    const salvar = pedidos.find((p) => p.dialogo === 'save');
    assert.equal(salvar.argumentos.defaultPath, 'Fotos-2026.velkora');
    assert.deepEqual(salvar.argumentos.filters, [
      { name: 'Projeto do Velkora Copy', extensions: ['velkora'] },
    ]);
    assert.deepEqual(erros, []);
  },
);
