// The settings screen and the desktop integration in chromium against the real program: the
// integration switches write and remove the file-manager entries and the autostart entry in
// the test's own home, a second start's sources open a new copy, and global shortcuts, which
// this transport cannot grab, are refused and shown as warnings.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { caminhoNoPath, iniciarPrograma, invocar, pastaTemporaria } from './programa.mjs';

const programa = process.env.VELKORA_PROGRAMA;
if (!programa) throw new Error('VELKORA_PROGRAMA must name the velkora-copy to test');

let tmp;
let app;
let navegador;
let pagina;
let erros;

before(async () => {
  tmp = pastaTemporaria();
  app = await iniciarPrograma(programa, tmp.raiz);
  navegador = await chromium.launch({
    executablePath: caminhoNoPath('chromium'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  pagina = await navegador.newPage({ locale: 'pt-BR', viewport: { width: 1040, height: 680 } });
  erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  await pagina.goto(app.endereco);
  await pagina.getByRole('navigation', { name: 'Principal' }).waitFor();
});

after(async () => {
  await navegador?.close();
  await app?.parar();
  tmp?.remover();
});

const dados = () => join(tmp.raiz, 'data');
const entradas = () => [
  join(dados(), 'nautilus', 'scripts', 'Copiar com Velkora'),
  join(dados(), 'nautilus', 'scripts', 'Mover com Velkora'),
  join(dados(), 'nemo', 'actions', 'com.quorvex.velkoracopy.copiar.nemo_action'),
  join(dados(), 'nemo', 'actions', 'com.quorvex.velkoracopy.mover.nemo_action'),
];
const inicio = () => join(tmp.raiz, 'config', 'autostart', 'com.quorvex.velkoracopy.desktop');
const servicos = () => {
  const pasta = join(dados(), 'kio', 'servicemenus');
  return existsSync(pasta) ? readdirSync(pasta) : [];
};

// A picture of the page kept among the build's artefacts, when the build names their folder.
async function retrato(nome) {
  const pasta = process.env.VELKORA_ARTEFATOS;
  if (!pasta) return;
  mkdirSync(pasta, { recursive: true });
  await pagina.screenshot({ path: join(pasta, nome) });
}

// The bound only keeps a broken run from hanging.
async function ate(condicao, descricao) {
  for (let i = 0; i < 400 && !condicao(); i++) await new Promise((r) => setTimeout(r, 25));
  assert.ok(condicao(), descricao);
}

async function abrirAba(nome) {
  await pagina.getByRole('navigation', { name: 'Principal' }).getByText('Configurações').click();
  await pagina.getByRole('tab', { name: nome }).click();
}

test('os interruptores da integração gravam e removem as entradas', async () => {
  await abrirAba('Integração');
  const menu = pagina.getByRole('switch', { name: 'Menu de contexto do Explorer' });
  const iniciar = pagina.getByRole('switch', { name: 'Iniciar com o Windows' });
  assert.ok(entradas().every((e) => !existsSync(e)));
  assert.equal(existsSync(inicio()), false);

  await menu.click();
  // The entries are written one after another: wait for the last kind too.
  await ate(
    () => entradas().every(existsSync) && servicos().length === 2,
    'file-manager entries written',
  );
  await retrato('configuracoes-integracao.png');
  assert.equal(existsSync(inicio()), false);
  await iniciar.click();
  await ate(() => existsSync(inicio()), 'autostart entry written');

  await menu.click();
  await ate(
    () => entradas().every((e) => !existsSync(e)) && servicos().length === 0,
    'file-manager entries removed',
  );
  assert.equal(existsSync(inicio()), true);
  await iniciar.click();
  await ate(() => !existsSync(inicio()), 'autostart entry removed');
  assert.deepEqual(erros, []);
});

test('atalhos globais são recusados por este transporte e cada linha diz o motivo', async () => {
  const resposta = await invocar(app, 'plugin:global-shortcut|register', {
    shortcut: 'Ctrl+Alt+P',
  });
  assert.deepEqual(resposta, { erro: 'atalhos globais indisponíveis fora da janela do programa' });

  await abrirAba('Atalhos');
  await pagina.getByRole('switch', { name: 'Atalhos globais' }).click();
  const avisos = pagina.getByText(/^Atenção: não foi possível usar/);
  await avisos.nth(3).waitFor();
  const motivo = 'atalhos globais indisponíveis fora da janela do programa';
  assert.deepEqual(await avisos.allTextContents(), [
    `Atenção: não foi possível usar Ctrl + Shift + C: ${motivo}`,
    `Atenção: não foi possível usar Ctrl + Shift + V: ${motivo}`,
    `Atenção: não foi possível usar Ctrl + Shift + Espaço: ${motivo}`,
    `Atenção: não foi possível usar Ctrl + Alt + P: ${motivo}`,
  ]);
  await retrato('configuracoes-atalhos.png');
  await pagina.getByRole('switch', { name: 'Atalhos globais' }).click();
  await avisos.first().waitFor({ state: 'detached' });
});

test('a captura de um atalho recebe as teclas que a página guarda do navegador', async () => {
  await abrirAba('Atalhos');
  const botao = pagina.getByRole('button', { name: 'Nova cópia com a seleção' });
  await botao.click();
  await botao.getByText('Pressione as teclas…').waitFor();
  await pagina.keyboard.press('Control+Shift+S');
  await botao.getByText('Ctrl + Shift + S').waitFor();
  const config = await pagina.evaluate(() => JSON.parse(localStorage.getItem('velkora.config')));
  assert.equal(config.atalhos.novaCopia, 'Ctrl+Shift+S');
  assert.deepEqual(erros, []);
});

test('um segundo início com --mover abre a nova cópia em modo mover com a origem', async () => {
  await abrirAba('Filtros');
  await retrato('configuracoes-filtros.png');
  const origem = join(tmp.raiz, 'para mover');
  mkdirSync(origem);
  writeFileSync(join(origem, 'a.txt'), 'x');
  const ambiente = { PATH: process.env.PATH };
  for (const [chave, pasta] of [
    ['HOME', 'home'],
    ['XDG_CONFIG_HOME', 'config'],
    ['XDG_CACHE_HOME', 'cache'],
    ['XDG_DATA_HOME', 'data'],
    ['XDG_RUNTIME_DIR', 'run'],
    ['APPDATA', 'appdata'],
  ]) {
    ambiente[chave] = join(tmp.raiz, pasta);
  }
  const segundo = spawn(programa, ['--mover', origem], {
    cwd: tmp.raiz,
    env: { ...ambiente, VELKORA_PONTE: '127.0.0.1:0' },
    stdio: 'ignore',
  });
  const codigo = await new Promise((resolver) => segundo.once('exit', resolver));
  assert.equal(codigo, 0);

  const modo = pagina.getByRole('group', { name: 'Modo' });
  await modo
    .getByRole('button', { name: 'Mover' })
    .and(pagina.locator('[aria-pressed="true"]'))
    .waitFor();
  await pagina.locator(`[role="row"][title="${origem}"]`).waitFor();
  assert.deepEqual(erros, []);
});
