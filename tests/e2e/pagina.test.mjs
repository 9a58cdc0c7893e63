// The page boots in chromium from the program's loopback address, reports that it is ready,
// and a real copy started from it arrives complete, with its progress and its end as events.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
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

function arvore(raiz) {
  const arquivos = {};
  const andar = (pasta) => {
    for (const nome of readdirSync(pasta)) {
      const caminho = join(pasta, nome);
      if (statSync(caminho).isDirectory()) {
        arquivos[relative(raiz, caminho) + '/'] = null;
        andar(caminho);
      } else {
        arquivos[relative(raiz, caminho)] = readFileSync(caminho).toString('base64');
      }
    }
  };
  andar(raiz);
  return arquivos;
}

// The bound only keeps a broken run from hanging.
test('a página sobe, fica pronta e faz uma cópia real', { timeout: 120_000 }, async () => {
  const origem = join(tmp.raiz, 'origem');
  const destino = join(tmp.raiz, 'destino');
  mkdirSync(join(origem, 'sub', 'funda'), { recursive: true });
  mkdirSync(join(origem, 'vazia'));
  writeFileSync(join(origem, 'a.txt'), 'Velkora Copy\n');
  // Held to 32 MiB/s, the big file takes long enough for several progress samples.
  writeFileSync(join(origem, 'sub', 'b.bin'), Buffer.alloc(12 << 20, 7));
  writeFileSync(join(origem, 'sub', 'funda', 'ç ã.txt'), 'acentos');
  mkdirSync(destino);

  const pagina = await navegador.newPage();
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro)));
  const pronta = pagina.waitForRequest(
    (pedido) => pedido.method() === 'POST' && new URL(pedido.url()).pathname === '/invocar/janela_pronta',
  );
  await pagina.goto(app.endereco);
  const respostaPronta = await (await pronta).response();
  assert.deepEqual(await respostaPronta.json(), { ok: null });
  assert.equal(await pagina.title(), 'Velkora Copy');
  await pagina.locator('#root header.barra-titulo').waitFor();

  // From inside the page, on its own origin: the event stream, then the copy.
  const resultado = await pagina.evaluate(
    async ({ token, origem, destino }) => {
      const fonte = new EventSource('/eventos?token=' + encodeURIComponent(token));
      await new Promise((resolver, rejeitar) => {
        fonte.onopen = resolver;
        fonte.onerror = rejeitar;
      });
      const progresso = [];
      let concluida;
      const fim = new Promise((resolver) => {
        fonte.addEventListener('copia-progresso', (m) => progresso.push(JSON.parse(m.data)));
        fonte.addEventListener('copia-concluida', (m) => {
          concluida = JSON.parse(m.data);
          resolver();
        });
      });
      const http = await fetch('/invocar/iniciar_copia', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Velkora-Token': token },
        body: JSON.stringify({
          pedido: {
            origens: [origem],
            destino,
            modo: 'copiar',
            seJaExistir: 'perguntar',
            verificar: true,
            manterDatas: true,
            ignorarOcultos: false,
            copiarPastasVazias: true,
            limiteVelocidade: 32 << 20,
          },
        }),
      });
      const resposta = await http.json();
      if (typeof resposta.ok === 'number') await fim;
      fonte.close();
      return { resposta, progresso, concluida };
    },
    { token: app.token, origem, destino },
  );

  assert.equal(typeof resultado.resposta.ok, 'number', JSON.stringify(resultado.resposta));
  const id = resultado.resposta.ok;
  assert.equal(resultado.concluida.id, id);
  assert.equal(resultado.concluida.cancelada, false);
  assert.equal(resultado.concluida.totalErros, 0, JSON.stringify(resultado.concluida.erros));
  assert.equal(resultado.concluida.arquivosCopiados, 3);
  assert.ok(resultado.progresso.length > 0, 'no copia-progresso before copia-concluida');
  assert.ok(resultado.progresso.every((p) => p.id === id));
  assert.deepEqual(arvore(join(destino, 'origem')), arvore(origem));
  assert.deepEqual(erros, []);
});
