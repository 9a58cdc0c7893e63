// An update found, downloaded and installed from the page in chromium, through the test
// program over the loopback transport, against a local release server: About shows its
// progress and notes, the title bar offers it, and installing quits the program and runs the
// new release in its place.
import assert from 'node:assert/strict';
import { readFileSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { chromium } from 'playwright-core';
import { caminhoNoPath, iniciarPrograma, pastaTemporaria } from './programa.mjs';
import { servidorAtualizacao } from './servidorAtualizacao.mjs';

const programa = process.env.VELKORA_PROGRAMA_TESTE;
if (!programa) throw new Error('VELKORA_PROGRAMA_TESTE must name the test program');

const limpar = [];
after(async () => {
  for (const passo of limpar.reverse()) await passo();
});

test('uma atualização assinada é baixada e instalada pela página, e a versão nova inicia', async () => {
  const tmp = pastaTemporaria();
  limpar.push(() => tmp.remover());
  const servidor = await servidorAtualizacao(tmp.raiz);
  limpar.push(() => servidor.parar());
  const app = await iniciarPrograma(programa, tmp.raiz, { ambiente: servidor.ambiente });
  limpar.push(() => app.parar());
  const fim = new Promise((resolver) => app.processo.once('exit', resolver));
  const navegador = await chromium.launch({
    executablePath: caminhoNoPath('chromium'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  limpar.push(() => navegador.close());
  const contexto = await navegador.newContext({ viewport: { width: 1040, height: 680 } });
  await contexto.addInitScript(() => localStorage.setItem('velkora.idioma', 'pt'));
  const pagina = await contexto.newPage();
  await pagina.goto(app.endereco);

  await pagina.getByRole('button', { name: 'Sobre' }).click();
  const dialogo = pagina.getByRole('dialog');
  await dialogo.getByRole('button', { name: 'Verificar atualizações' }).click();
  await dialogo.getByText('A versão 1.1.0 está pronta para instalar.').waitFor();
  assert.deepEqual(await dialogo.locator('.sobre-atualizacao li').allTextContents(), [
    'Mais rápido.',
    'Menos memória.',
  ]);
  const botaoBarra = pagina.locator('header').getByRole('button', { name: 'Atualizar agora' });
  assert.equal(
    await botaoBarra.getAttribute('title'),
    'Instalar a versão 1.1.0 e reiniciar o Velkora Copy',
  );
  assert.match(servidor.pedidos(), /^\/v1\/update\/linux\/x86_64\/1\.0\.0\tpt-BR$/m);

  await dialogo.getByRole('button', { name: 'Instalar e reiniciar' }).click();
  assert.equal(await fim, 0);
  assert.equal(readlinkSync(join(servidor.instalado, 'atual')), 'versoes/1.1.0');
  assert.equal(readFileSync(join(tmp.raiz, 'marca'), 'utf8'), 'nova\n');
});
