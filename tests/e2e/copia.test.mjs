// The copy's screens in chromium against the test program over the loopback transport, on a
// real temporary tree: an interrupted copy resumed from the notice runs on the progress
// screen, an existing file replaced from the conflict chip while the copy runs, another kept
// under a free name from the report, the report with its failure fixed and
// retried, its CSV exported through the dialog, and "Desligar" counted down to one recorded
// power call (the test program only records it); conflicts answered "Pular" are skipped files
// in the report and its CSV.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import {
  caminhoNoPath,
  filaDeDialogos,
  iniciarPrograma,
  pastaTemporaria,
  registroEnergia,
} from './programa.mjs';

const programa = process.env.VELKORA_PROGRAMA_TESTE;
if (!programa) throw new Error('VELKORA_PROGRAMA_TESTE must name the velkora-copy-teste to test');

let tmp;
let app;
let navegador;
let dialogos;
let energia;

// A journal whose start lies in the future: nothing at the destination counts as done.
const INICIO_FUTURO = 157469184000000000;

before(async () => {
  tmp = pastaTemporaria();
  const origem = join(tmp.raiz, 'origem');
  const destino = join(tmp.raiz, 'destino');
  mkdirSync(join(origem, 'sub'), { recursive: true });
  writeFileSync(join(origem, 'a.txt'), 'novo\n');
  writeFileSync(join(origem, 'sub', 'x.txt'), 'xis\n');
  writeFileSync(join(origem, 'grande.bin'), Buffer.alloc(6 << 20, 3));
  // An older a.txt is in the way, and a folder where sub/x.txt must go.
  mkdirSync(join(destino, 'origem', 'sub', 'x.txt'), { recursive: true });
  writeFileSync(join(destino, 'origem', 'sub', 'x.txt', 'dentro'), '');
  writeFileSync(join(destino, 'origem', 'a.txt'), 'antigo\n');
  // A single file as the first source goes to the workers before the folder is walked: its
  // conflict is found at once, while the big file still copies.
  mkdirSync(join(tmp.raiz, 'solto'));
  writeFileSync(join(tmp.raiz, 'solto', 'c.txt'), 'cê novo\n');
  writeFileSync(join(destino, 'c.txt'), 'cê antigo\n');
  const tarefas = join(tmp.raiz, 'appdata', 'VelkoraCopy', 'tarefas');
  mkdirSync(tarefas, { recursive: true, mode: 0o700 });
  writeFileSync(
    join(tarefas, 'c1000.json'),
    JSON.stringify({
      id: 'c1000',
      inicio: INICIO_FUTURO,
      inicioMs: 1000,
      pedido: {
        nome: 'origem',
        origens: [join(tmp.raiz, 'solto', 'c.txt'), origem],
        destino,
        modo: 'copiar',
        seJaExistir: 'perguntar',
        verificar: true,
        manterDatas: true,
        ignorarOcultos: false,
        // Slow enough to act on the progress screen while it runs.
        limiteVelocidade: 2 << 20,
      },
    }),
    { mode: 0o600 },
  );
  dialogos = filaDeDialogos(tmp.raiz);
  energia = registroEnergia(tmp.raiz);
  app = await iniciarPrograma(programa, tmp.raiz, {
    ambiente: { ...dialogos.ambiente, ...energia.ambiente },
  });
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

// One ;-separated CSV line, with "" inside quoted fields.
function campos(linha) {
  const saida = [];
  let atual = '';
  let aspas = false;
  for (let i = 0; i < linha.length; i++) {
    const c = linha[i];
    if (aspas && c === '"' && linha[i + 1] === '"') {
      atual += '"';
      i++;
    } else if (c === '"') {
      aspas = !aspas;
    } else if (c === ';' && !aspas) {
      saida.push(atual);
      atual = '';
    } else {
      atual += c;
    }
  }
  saida.push(atual);
  return saida;
}

// The bound only keeps a broken run from hanging.
async function ate(condicao, texto) {
  for (let i = 0; i < 600; i++) {
    if (condicao()) return;
    await new Promise((pronto) => setTimeout(pronto, 100));
  }
  throw new Error(`never: ${texto}`);
}

test(
  'uma cópia retomada chega ao relatório, com conflito, falha, CSV e desligar',
  { timeout: 240_000 },
  async () => {
    const origem = join(tmp.raiz, 'origem');
    const destino = join(tmp.raiz, 'destino', 'origem');
    const pagina = await navegador.newPage({ locale: 'pt-BR' });
    const erros = [];
    pagina.on('pageerror', (erro) => erros.push(String(erro)));
    await pagina.clock.install();
    await pagina.goto(app.endereco);

    // The notice of the interrupted copy, and its resumption as the page copy.
    const aviso = pagina.getByRole('dialog', { name: 'Uma cópia foi interrompida' });
    await aviso.waitFor();
    await aviso.getByRole('button', { name: 'Retomar' }).click();
    await pagina.locator('.cp-tela').waitFor();
    await pagina.getByText(/^De .* para /).waitFor();

    // The conflict found during the copy, resolved from the chip with the copy paused, so
    // that it is still running when the choice is sent.
    const chip = pagina.getByRole('button', { name: '1 conflito aguardando' });
    await chip.waitFor();
    await pagina.getByRole('button', { name: 'Pausar' }).click();
    await pagina.getByRole('button', { name: 'Retomar' }).waitFor();
    await chip.click();
    const durante = pagina.getByRole('dialog', { name: 'Este arquivo já existe no destino' });
    await durante.getByText('c (2).txt').waitFor();
    await durante.getByRole('button', { name: /^Substituir(?! se)/ }).click();
    await durante.waitFor({ state: 'detached' });
    await chip.waitFor({ state: 'detached' });
    await pagina.getByRole('button', { name: 'Retomar' }).click();

    // Shut down after this copy.
    await pagina.getByRole('button', { name: 'Ao concluir' }).click();
    await pagina.getByRole('option', { name: /^Desligar/ }).click();

    // a.txt still waits for a decision: the copy is not called finished.
    await pagina.getByRole('heading', { name: '1 arquivo espera sua decisão' }).waitFor();

    // The countdown, driven by the page's clock, ends in one recorded power call.
    const contagem = pagina.getByRole('dialog', { name: /^O computador vai desligar em \d+ s$/ });
    await contagem.waitFor();
    // The seconds the countdown shows, or null once it is gone.
    const lerSegundos = () => {
      const titulo = [...document.querySelectorAll('[role=dialog]')]
        .map((d) => d.textContent)
        .find((t) => t.includes('O computador vai desligar em'));
      const achado = titulo && /desligar em (\d+) s/.exec(titulo);
      return achado ? Number(achado[1]) : null;
    };
    for (
      let n = await pagina.evaluate(lerSegundos);
      n !== null;
      n = await pagina.evaluate(lerSegundos)
    ) {
      await pagina.clock.runFor(1000);
      await pagina.waitForFunction((anterior) => {
        const titulo = [...document.querySelectorAll('[role=dialog]')]
          .map((d) => d.textContent)
          .find((t) => t.includes('O computador vai desligar em'));
        const achado = titulo && /desligar em (\d+) s/.exec(titulo);
        return !achado || Number(achado[1]) < anterior;
      }, n);
    }
    await ate(() => energia.chamadas().length > 0, 'the power call');
    assert.deepEqual(energia.chamadas(), ['desligar']);

    // The CSV, exported through the dialog, names the failure.
    const csv = join(tmp.raiz, 'relatorio.csv');
    dialogos.responder(csv);
    await pagina.getByRole('button', { name: 'Exportar relatório' }).click();
    await ate(() => existsSync(csv), 'the CSV');
    const linhas = readFileSync(csv, 'utf8')
      .replace(/^\uFEFF/, '')
      .split('\r\n')
      .filter(Boolean)
      .map(campos);
    assert.deepEqual(linhas[0], ['Situação', 'Arquivo', 'Destino', 'Detalhe']);
    assert.deepEqual(
      linhas.filter((l) => l[0] === 'Erro'),
      [
        [
          'Erro',
          join(origem, 'sub', 'x.txt'),
          join(destino, 'sub', 'x.txt'),
          'já existe uma pasta com esse nome no destino',
        ],
      ],
    );
    assert.deepEqual(
      linhas.filter((l) => l[0] === 'Conflito não resolvido').map((l) => l.slice(1, 3)),
      [[join(origem, 'a.txt'), join(destino, 'a.txt')]],
    );
    assert.equal(linhas.at(-1)[0], 'Resumo');
    assert.deepEqual(
      dialogos.pedidos().map((p) => p.argumentos.defaultPath),
      ['relatorio-velkora-copy.csv'],
    );

    // The existing a.txt: kept, and the new one under a free name.
    await pagina.getByRole('tab', { name: 'Conflitos (1)' }).click();
    await pagina.getByRole('button', { name: 'Resolver' }).click();
    const dialogo = pagina.getByRole('dialog', { name: 'Este arquivo já existe no destino' });
    await dialogo.getByText('a (2).txt').waitFor();
    await dialogo.getByRole('button', { name: /^Manter ambos/ }).click();
    await ate(() => existsSync(join(destino, 'a (2).txt')), 'a (2).txt');
    assert.equal(readFileSync(join(destino, 'a (2).txt'), 'utf8'), 'novo\n');
    assert.equal(readFileSync(join(destino, 'a.txt'), 'utf8'), 'antigo\n');
    assert.equal(readFileSync(join(tmp.raiz, 'destino', 'c.txt'), 'utf8'), 'cê novo\n');
    await pagina.getByRole('tab', { name: /^Erros/ }).click();

    // The failure fixed, then retried from the report.
    rmSync(join(destino, 'sub', 'x.txt'), { recursive: true });
    await pagina.getByRole('button', { name: 'Tentar de novo' }).click();
    await pagina.getByText('Nenhum erro.').waitFor();
    assert.equal(readFileSync(join(destino, 'sub', 'x.txt'), 'utf8'), 'xis\n');
    assert.ok(
      readFileSync(join(destino, 'grande.bin')).equals(readFileSync(join(origem, 'grande.bin'))),
    );
    assert.deepEqual(energia.chamadas(), ['desligar']);
    assert.deepEqual(erros, []);
  },
);

test(
  'conflitos pulados são arquivos que já existiam, no relatório e no CSV',
  { timeout: 120_000 },
  async () => {
    // A long folder: the dialog cuts its path at the start.
    const pasta = 'dados de um cliente com um nome bem comprido';
    const origem = join(tmp.raiz, pasta);
    const backup = join(tmp.raiz, 'backup');
    mkdirSync(origem);
    mkdirSync(join(backup, pasta), { recursive: true });
    for (const nome of ['p.txt', 'q.txt']) {
      writeFileSync(join(origem, nome), `novo ${nome}\n`);
      writeFileSync(join(backup, pasta, nome), `velho ${nome}\n`);
    }
    writeFileSync(join(origem, 'r.txt'), 'erre\n');
    const pagina = await navegador.newPage({ locale: 'pt-BR' });
    const erros = [];
    pagina.on('pageerror', (erro) => erros.push(String(erro)));
    await pagina.addInitScript((favorito) => {
      localStorage.setItem('velkora.destinosFavoritos', JSON.stringify([favorito]));
    }, backup);
    await pagina.goto(app.endereco);

    dialogos.responder([origem]);
    await pagina.getByRole('button', { name: 'Escolher pastas' }).click();
    await pagina.locator('[data-menu-proprio]').getByText(pasta, { exact: true }).waitFor();
    await pagina.getByRole('button', { name: 'Escolher unidade' }).click();
    await pagina.getByRole('button', { name: `Usar ${backup}` }).click();
    await pagina.getByRole('button', { name: 'Copiar agora' }).click();

    await pagina.getByRole('heading', { name: '2 arquivos esperam sua decisão' }).waitFor();
    await pagina.getByRole('tab', { name: 'Conflitos (2)' }).click();
    await pagina.getByRole('button', { name: 'Resolver' }).click();
    const dialogo = pagina.getByRole('dialog', { name: 'Este arquivo já existe no destino' });
    // Of each side's folder, its end shows and its start is cut.
    const cortes = await dialogo.locator('.cf-pasta').evaluateAll((pastas) =>
      pastas.map((elemento) => {
        const texto = elemento.querySelector('bdi').firstChild;
        const caixa = elemento.getBoundingClientRect();
        const letra = (i) => {
          const faixa = document.createRange();
          faixa.setStart(texto, i);
          faixa.setEnd(texto, i + 1);
          return faixa.getBoundingClientRect();
        };
        return {
          cortada: elemento.scrollWidth > elemento.clientWidth,
          inicioVisivel: letra(0).left >= caixa.left,
          fimVisivel: letra(texto.length - 1).right <= caixa.right + 0.5,
        };
      }),
    );
    assert.deepEqual(cortes[0], { cortada: true, inicioVisivel: false, fimVisivel: true });
    assert.equal(cortes[1].fimVisivel, true);
    await dialogo.getByText('Aplicar aos próximos 1 conflito').click();
    await dialogo.getByRole('button', { name: /^Pular/ }).click();
    await dialogo.waitFor({ state: 'detached' });

    await pagina.getByRole('heading', { name: 'Cópia concluída' }).waitFor();
    await pagina.getByRole('tab', { name: 'Pulados (2)' }).click();
    assert.equal(await pagina.getByText('já existia no destino').count(), 2);
    assert.equal(await pagina.getByRole('tab', { name: /^Conflitos/ }).count(), 0);
    assert.equal(await pagina.getByRole('button', { name: 'Resolver' }).count(), 0);

    const csv = join(tmp.raiz, 'pulados.csv');
    dialogos.responder(csv);
    await pagina.getByRole('button', { name: 'Exportar relatório' }).click();
    await ate(() => existsSync(csv), 'the CSV');
    const linhas = readFileSync(csv, 'utf8')
      .replace(/^\uFEFF/, '')
      .split('\r\n')
      .filter(Boolean)
      .map(campos);
    assert.deepEqual(
      linhas.filter((l) => l[0] === 'Pulado').sort(),
      [
        ['Pulado', join(origem, 'p.txt'), '', 'já existia no destino'],
        ['Pulado', join(origem, 'q.txt'), '', 'já existia no destino'],
      ],
    );
    assert.equal(linhas.filter((l) => l[0] === 'Conflito não resolvido').length, 0);
    for (const nome of ['p.txt', 'q.txt']) {
      assert.equal(readFileSync(join(backup, pasta, nome), 'utf8'), `velho ${nome}\n`);
    }
    assert.equal(readFileSync(join(backup, pasta, 'r.txt'), 'utf8'), 'erre\n');
    assert.deepEqual(erros, []);
  },
);
