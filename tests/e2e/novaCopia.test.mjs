// The new copy from the window's side: sources handed over on the command line, the
// destination taken from a favourite in the drives screen, "Copiar agora", and the copy's
// screens with its real result on disk; a destination that is the source itself is refused
// by the program with its own text; over this transport choosing sources says why no dialog
// opens.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { caminhoNoPath, iniciarPrograma, pastaTemporaria } from './programa.mjs';

const programa = process.env.VELKORA_PROGRAMA;
if (!programa) throw new Error('VELKORA_PROGRAMA must name the velkora-copy to test');

let navegador;
const abertos = [];

before(async () => {
  navegador = await chromium.launch({
    executablePath: caminhoNoPath('chromium'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
});

after(async () => {
  await navegador?.close();
  for (const { app, tmp } of abertos) {
    await app.parar();
    tmp.remover();
  }
});

// A program with `origem` on its command line, and a page whose favourite is `favorito`.
async function abrir(origem, favorito, config = {}, idioma = 'pt') {
  const tmp = pastaTemporaria();
  const caminhos = { origem: join(tmp.raiz, origem), favorito: join(tmp.raiz, favorito) };
  mkdirSync(join(caminhos.origem, 'sub'), { recursive: true });
  writeFileSync(join(caminhos.origem, 'a.txt'), 'Velkora Copy\n');
  // Held to 8 MiB/s, the big file keeps the copy's screen up for a moment.
  writeFileSync(join(caminhos.origem, 'sub', 'b.bin'), Buffer.alloc(16 << 20, 3));
  mkdirSync(caminhos.favorito, { recursive: true });
  const app = await iniciarPrograma(programa, tmp.raiz, {
    argumentos: ['--copiar', caminhos.origem],
  });
  abertos.push({ app, tmp });
  const pagina = await navegador.newPage({ viewport: { width: 1040, height: 680 } });
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  await pagina.addInitScript(
    ({ favorito, config, idioma }) => {
      localStorage.setItem('velkora.idioma', idioma);
      localStorage.setItem('velkora.destinosFavoritos', JSON.stringify([favorito]));
      localStorage.setItem('velkora.config', JSON.stringify(config));
    },
    { favorito: caminhos.favorito, config, idioma },
  );
  await pagina.goto(app.endereco);
  return { pagina, erros, ...caminhos };
}

function arquivos(pasta, base = '') {
  const achados = [];
  for (const entrada of readdirSync(pasta, { withFileTypes: true })) {
    const relativo = join(base, entrada.name);
    if (entrada.isDirectory()) achados.push(...arquivos(join(pasta, entrada.name), relativo));
    else achados.push(relativo);
  }
  return achados.sort();
}

// The destination goes through the chooser: the favourite is preselected and used.
async function escolherFavorito(pagina, favorito) {
  await pagina.getByRole('button', { name: 'Escolher unidade' }).click();
  await pagina.getByRole('heading', { name: 'Escolher destino' }).waitFor();
  await pagina.getByRole('button', { name: `Usar ${favorito}` }).click();
  await pagina.getByRole('heading', { name: 'Nova cópia' }).waitFor();
}

// The bound only keeps a broken run from hanging.
test('fontes da linha de comando, destino favorito, Copiar agora', { timeout: 120_000 }, async () => {
  const { pagina, erros, origem, favorito } = await abrir('Fotos', 'Backup', {
    limiteVelocidade: 8 << 20,
  });
  const lista = pagina.locator('[data-menu-proprio]');
  await lista.getByText('Fotos', { exact: true }).waitFor();
  await pagina.getByText('2 arquivos · 2 pastas · 16,0 MB').waitFor();
  await escolherFavorito(pagina, favorito);
  await pagina.getByRole('region', { name: 'Destino' }).getByText('Backup').waitFor();
  await pagina.getByRole('button', { name: 'Copiar agora' }).click();
  await pagina.getByRole('progressbar', { name: 'Progresso total' }).waitFor();
  await pagina.getByRole('button', { name: 'Nova cópia' }).waitFor({ timeout: 60_000 });
  assert.deepEqual(arquivos(join(favorito, 'Fotos')), arquivos(origem));
  assert.equal(readFileSync(join(favorito, 'Fotos', 'a.txt'), 'utf8'), 'Velkora Copy\n');
  assert.deepEqual(erros, []);
});

test('o destino que é a própria origem é recusado com o texto do programa', { timeout: 120_000 }, async () => {
  const { pagina, erros, origem } = await abrir('Fotos', 'Fotos');
  await pagina.locator('[data-menu-proprio]').getByText('Fotos', { exact: true }).waitFor();
  await escolherFavorito(pagina, origem);
  await pagina.getByRole('button', { name: 'Copiar agora' }).click();
  await pagina.getByText('o destino é a própria origem').first().waitFor({ timeout: 60_000 });
  assert.deepEqual(arquivos(origem), ['a.txt', 'sub/b.bin']);
  assert.deepEqual(erros, []);
});

// Over this transport there is no file dialog: choosing sources says so rather than do
// nothing.
test('escolher origens por este transporte diz que o diálogo só abre na janela', async () => {
  const tmp = pastaTemporaria();
  const app = await iniciarPrograma(programa, tmp.raiz);
  abertos.push({ app, tmp });
  const pagina = await navegador.newPage({ viewport: { width: 1040, height: 680 } });
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  await pagina.addInitScript(() => localStorage.setItem('velkora.idioma', 'pt'));
  await pagina.goto(app.endereco);
  const aviso = pagina.getByRole('status').filter({
    hasText: 'O diálogo de arquivos só abre na janela do programa.',
  });
  for (const botao of ['Escolher pastas', 'Escolher arquivos']) {
    await pagina.getByRole('button', { name: botao }).click();
    await aviso.waitFor();
    await pagina.reload();
    await aviso.waitFor({ state: 'detached' });
  }
  assert.deepEqual(erros, []);
});

test('a linha de opções cabe numa linha em cada idioma, na largura de abertura', { timeout: 120_000 }, async () => {
  for (const idioma of ['pt', 'en', 'es']) {
    const { pagina, erros } = await abrir('Fotos', 'Backup', {}, idioma);
    await pagina.locator('[data-menu-proprio]').getByText('Fotos', { exact: true }).waitFor();
    const topos = await pagina
      .locator('.nc-opcoes > *')
      .evaluateAll((itens) => itens.map((item) => item.getBoundingClientRect().bottom));
    assert.equal(topos.length, 4);
    assert.ok(Math.max(...topos) - Math.min(...topos) < 8, `${idioma}: ${topos.join(', ')}`);
    assert.deepEqual(erros, []);
  }
});
