// The page frame in chromium, served by the real program over the loopback transport: it
// renders under the page's security policy without a violation, its two fonts load, the
// sidebar keeps its order, the version comes from the program, and English is English.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { caminhoNoPath, iniciarPrograma, pastaTemporaria } from './programa.mjs';

const programa = process.env.VELKORA_PROGRAMA;
if (!programa) throw new Error('VELKORA_PROGRAMA must name the velkora-copy to test');

let tmp;
let app;
let navegador;

before(async () => {
  tmp = pastaTemporaria();
  app = await iniciarPrograma(programa, tmp.raiz);
  navegador = await chromium.launch({
    executablePath: caminhoNoPath('chromium'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
});

after(async () => {
  await navegador?.close();
  await app?.parar();
  tmp?.remover();
});

// A page that records every policy violation and page error from its first script on.
async function abrir(idioma) {
  const contexto = await navegador.newContext({ viewport: { width: 1040, height: 680 } });
  await contexto.addInitScript((idioma) => {
    window.__violacoes = [];
    document.addEventListener('securitypolicyviolation', (e) =>
      window.__violacoes.push(`${e.violatedDirective} ${e.blockedURI}`),
    );
    if (idioma) localStorage.setItem('velkora.idioma', idioma);
  }, idioma);
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  pagina.on('console', (m) => {
    if (m.type() === 'error') erros.push(m.text());
  });
  await pagina.goto(app.endereco);
  await pagina.locator('header.barra-titulo').waitFor();
  return { pagina, erros, fechar: () => contexto.close() };
}

const rotulosLaterais = (pagina) =>
  pagina
    .locator('nav.lateral .lateral-item-rotulo')
    .evaluateAll((rotulos) => rotulos.map((r) => r.textContent));

async function versaoDoPrograma() {
  const resposta = await fetch(new URL('/invocar/plugin%3Aapp%7Cversion', app.endereco), {
    method: 'POST',
    headers: { 'X-Velkora-Token': app.token },
    body: '{}',
  });
  return (await resposta.json()).ok;
}

// The bounds only keep a broken run from hanging.
test(
  'a moldura aparece sem violar a política, com as fontes e a lateral em ordem',
  { timeout: 60_000 },
  async () => {
    const { pagina, erros, fechar } = await abrir('pt');
    const versao = await versaoDoPrograma();
    assert.equal(typeof versao, 'string');
    await pagina.locator('.lateral-versao', { hasText: `v${versao}` }).waitFor();

    const fontes = await pagina.evaluate(async () => {
      await document.fonts.ready;
      const carregadas = new Set(
        [...document.fonts]
          .filter((f) => f.status === 'loaded')
          .map((f) => f.family.replace(/"/g, '')),
      );
      return [...carregadas].sort();
    });
    assert.deepEqual(fontes, ['JetBrains Mono Variable', 'Manrope Variable']);

    assert.deepEqual(await rotulosLaterais(pagina), [
      'Nova cópia',
      'Projetos',
      'Fila',
      'Unidades',
      'Configurações',
      'Sobre',
    ]);
    assert.equal(await pagina.locator('main h1').textContent(), 'Nova cópia');
    assert.deepEqual(
      await pagina
        .locator('header.barra-titulo button')
        .evaluateAll((botoes) => botoes.map((b) => [b.getAttribute('aria-label'), b.tabIndex])),
      [
        ['Minimizar', -1],
        ['Maximizar', -1],
        ['Fechar', -1],
      ],
    );

    // A version whose news were never seen carries the badge until About is opened.
    const selo = pagina.locator('nav.lateral .selo-novo');
    assert.equal(await selo.textContent(), 'NOVO');
    await pagina.getByRole('button', { name: /^Sobre/ }).click();
    await selo.waitFor({ state: 'detached' });
    assert.equal(
      await pagina.evaluate(() => localStorage.getItem('velkora.novidadesVistas')),
      versao,
    );
    await pagina.getByRole('dialog').getByRole('button', { name: 'Fechar' }).click();

    await pagina.getByRole('button', { name: 'Unidades' }).click();
    assert.equal(
      await pagina.locator('nav.lateral [aria-current="page"]').textContent(),
      'Unidades',
    );
    assert.deepEqual(await pagina.evaluate(() => window.__violacoes), []);
    assert.deepEqual(erros, []);
    await fechar();
  },
);

test('em inglês, a moldura fala inglês', { timeout: 60_000 }, async () => {
  const { pagina, erros, fechar } = await abrir('en');
  assert.equal(await pagina.evaluate(() => document.documentElement.lang), 'en');
  assert.deepEqual(await rotulosLaterais(pagina), [
    'New copy',
    'Projects',
    'Queue',
    'Drives',
    'Settings',
    'About',
  ]);
  assert.equal(await pagina.locator('main h1').textContent(), 'New copy');
  assert.equal(await pagina.locator('nav.lateral').getAttribute('aria-label'), 'Main');
  assert.deepEqual(
    await pagina
      .locator('header.barra-titulo button')
      .evaluateAll((botoes) => botoes.map((b) => b.title)),
    ['Minimize', 'Maximize', 'Close'],
  );
  assert.deepEqual(await pagina.evaluate(() => window.__violacoes), []);
  assert.deepEqual(erros, []);
  await fechar();
});
