// The page by keyboard and with axe-core: after "Copiar agora" pressed with Enter the focus is
// on the progress screen; axe-core finds no serious or critical fault other than colour contrast
// (nor a missing heading, main landmark, landmark names or table headers) on the new-copy,
// settings, shortcuts, project editor and progress screens; the quit confirmation opens on the
// choice that keeps copying. axe-core's source is evaluated in the page: the page's policy
// refuses injected scripts.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { caminhoNoPath, iniciarPrograma, pastaTemporaria } from './programa.mjs';

const programa = process.env.VELKORA_PROGRAMA;
if (!programa) throw new Error('VELKORA_PROGRAMA must name the velkora-copy to test');
const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let navegador;
let app;
let tmp;

before(async () => {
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

// Faults that leave a screen-reader or keyboard user behind; colour contrast is the kit's palette.
const ALEM_DOS_GRAVES = [
  'page-has-heading-one',
  'landmark-one-main',
  'landmark-unique',
  'empty-table-header',
];

async function falhas(pagina) {
  await pagina.evaluate(axe);
  const violacoes = await pagina.evaluate(() =>
    window.axe
      .run(document, {
        resultTypes: ['violations'],
        rules: { 'label-content-name-mismatch': { enabled: true } },
      })
      .then((r) => r.violations),
  );
  return violacoes
    .filter((v) => v.id !== 'color-contrast')
    .filter((v) => ['serious', 'critical'].includes(v.impact) || ALEM_DOS_GRAVES.includes(v.id))
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// The bound only keeps a broken run from hanging.
test('teclado e leitor de tela', { timeout: 180_000 }, async () => {
  tmp = pastaTemporaria();
  const origem = join(tmp.raiz, 'Fotos');
  const favorito = join(tmp.raiz, 'Backup');
  mkdirSync(origem, { recursive: true });
  mkdirSync(favorito, { recursive: true });
  writeFileSync(join(origem, 'a.txt'), 'Velkora Copy\n');
  // Held to 1 MiB/s, the copy is still running when the quit request comes.
  writeFileSync(join(origem, 'b.bin'), Buffer.alloc(32 << 20, 5));
  app = await iniciarPrograma(programa, tmp.raiz, { argumentos: ['--copiar', origem] });
  const pagina = await navegador.newPage({ viewport: { width: 1040, height: 680 } });
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  await pagina.addInitScript(
    ({ favorito }) => {
      localStorage.setItem('velkora.idioma', 'pt');
      localStorage.setItem('velkora.destinosFavoritos', JSON.stringify([favorito]));
      localStorage.setItem('velkora.config', JSON.stringify({ limiteVelocidade: 1 << 20 }));
      // The program's event stream, kept so that the test can hand the page a quit request as
      // the shell's close button would.
      const Original = window.EventSource;
      window.EventSource = class extends Original {
        constructor(...argumentos) {
          super(...argumentos);
          window.__fonteDeEventos = this;
        }
      };
    },
    { favorito },
  );
  await pagina.goto(app.endereco);
  await pagina.locator('[data-menu-proprio]').getByText('Fotos', { exact: true }).waitFor();
  assert.deepEqual(await falhas(pagina), [], 'nova cópia');

  const lateral = pagina.getByRole('navigation', { name: 'Principal' });
  await lateral.getByRole('button', { name: 'Configurações' }).click();
  await pagina.getByRole('heading', { name: 'Configurações' }).waitFor();
  assert.deepEqual(await falhas(pagina), [], 'configurações');
  await pagina.getByRole('tab', { name: 'Atalhos' }).click();
  assert.deepEqual(await falhas(pagina), [], 'atalhos');

  await lateral.getByRole('button', { name: 'Projetos' }).click();
  await pagina.getByRole('button', { name: 'Novo projeto' }).first().click();
  await pagina.locator('.pe-colunas').waitFor();
  assert.deepEqual(await falhas(pagina), [], 'editor de projeto');

  await lateral.getByRole('button', { name: 'Nova cópia' }).click();
  await pagina.getByRole('button', { name: 'Escolher unidade' }).click();
  await pagina.getByRole('button', { name: `Usar ${favorito}` }).click();
  await pagina.getByRole('heading', { name: 'Nova cópia' }).waitFor();
  await pagina.getByRole('button', { name: 'Copiar agora' }).press('Enter');
  await pagina.getByRole('progressbar', { name: 'Progresso total' }).waitFor();
  assert.equal(
    await pagina.evaluate(() => document.activeElement?.closest('.cp-tela') !== null),
    true,
    'the focus is on the progress screen',
  );
  assert.deepEqual(await falhas(pagina), [], 'progresso');

  await pagina.evaluate(() =>
    window.__fonteDeEventos.dispatchEvent(new MessageEvent('pedir-sair', { data: 'null' })),
  );
  const confirmacao = pagina.getByRole('dialog', { name: 'Sair do Velkora Copy?' });
  await confirmacao.waitFor();
  assert.equal(await pagina.evaluate(() => document.activeElement?.textContent), 'Continuar copiando');
  await pagina.keyboard.press('Enter');
  await confirmacao.waitFor({ state: 'detached' });
  assert.deepEqual(erros, []);
});
