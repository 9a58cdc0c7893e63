// One copy from the program, as the window starts it: the program runs on its loopback
// transport in a home of its own, gets the page's request with verification on, and the
// copy is timed from the command to its `copia-concluida` event, plus the sync that puts it
// on the drive. Prints "seconds KiB": the KiB are the program's peak resident size above its
// size when idle, just before the copy is asked.
//
//   node bench/janela.mjs PROGRAM SOURCE DEST_FOLDER HOME_FOLDER [programa|pagina]
//
// programa (the default): the re-read from the drive is left out of the request, so the
// program's own default applies (on); pagina: exactly what the page sends with its default
// settings, the re-read off.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { iniciarPrograma, invocar } from '../tests/e2e/programa.mjs';

const [programa, origem, destino, casa, forma = 'programa'] = process.argv.slice(2);
if (!casa || !['programa', 'pagina'].includes(forma)) {
  console.error(
    'usage: node bench/janela.mjs PROGRAM SOURCE DEST_FOLDER HOME_FOLDER [programa|pagina]',
  );
  process.exit(2);
}

// What the page sends with its default settings, verification switched on.
const pedido = {
  origens: [origem],
  destino,
  modo: 'copiar',
  seJaExistir: 'perguntar',
  verificar: true,
  manterDatas: true,
  ignorarOcultos: false,
  discreto: false,
  semCache: true,
  ignorarPadroes: ['Thumbs.db', 'desktop.ini', '$RECYCLE.BIN', 'System Volume Information'],
  copiarPermissoes: false,
  algoritmo: 'xxh3',
  relerDoDisco: false,
  repetirDivergencia: true,
  ignorarSistema: true,
  copiarPastasVazias: true,
  seguirLinks: false,
};
if (forma === 'programa') delete pedido.relerDoDisco;

// Once the program's event stream is open: `chegou`, the payload of the first event of
// that name.
async function escutar(app, nome) {
  const resposta = await fetch(`http://127.0.0.1:${app.porta}/eventos?token=${app.token}`);
  if (resposta.status !== 200) throw new Error(`events: HTTP ${resposta.status}`);
  const leitor = resposta.body.getReader();
  const decodificador = new TextDecoder();
  const chegou = (async () => {
    let texto = '';
    for (;;) {
      const { value, done } = await leitor.read();
      if (done) throw new Error('the event stream ended');
      texto += decodificador.decode(value, { stream: true });
      const achado = new RegExp(`event: ${nome}\ndata: (.*)\n`).exec(texto);
      if (achado) {
        leitor.cancel().catch(() => {});
        return JSON.parse(achado[1]);
      }
    }
  })();
  // Wrapped, or the async function would wait for it.
  return { chegou };
}

// VmHWM: the peak resident size; VmRSS: the size now.
function kibStatus(pid, campo) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const linha = new RegExp(`${campo}:\\s+(\\d+)`).exec(status);
  return linha ? Number(linha[1]) : 0;
}

const app = await iniciarPrograma(resolve(programa), casa);
try {
  const fim = await escutar(app, 'copia-concluida');
  const ocioso = kibStatus(app.processo.pid, 'VmRSS');
  const inicio = performance.now();
  const resposta = await invocar(app, 'iniciar_copia', { pedido });
  if (!('ok' in resposta)) throw new Error(`iniciar_copia: ${resposta.erro}`);
  const relatorio = await fim.chegou;
  spawnSync('sync');
  const segundos = (performance.now() - inicio) / 1000;
  const { arquivosCopiados, arquivosVerificados, erros } = relatorio;
  if (arquivosCopiados !== arquivosVerificados || (erros?.length ?? 0) > 0) {
    console.error(`janela: ${arquivosCopiados} copied, ${arquivosVerificados} verified, ${erros?.length} errors`);
  }
  console.log(`${segundos.toFixed(3)} ${kibStatus(app.processo.pid, 'VmHWM') - ocioso}`);
} finally {
  await app.parar();
}
