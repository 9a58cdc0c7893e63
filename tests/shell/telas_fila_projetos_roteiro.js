// Run in the test program's window (VELKORA_ROTEIRO): fills the queue with three tasks to one
// drive (a small one that finishes, a slow one that copies, one that waits), then stops on the
// queue, the saved projects and the editor. At each stop it sets the page's title, which the
// window's title follows, and waits until the test has taken its picture and made the file
// sinais/<stop> under RAIZ (seen through contar_origens).
(() => {
  if (window.__roteiroVelkora) return;
  window.__roteiroVelkora = true;
  // The pictures show the page's own texts.
  if (localStorage.getItem('velkora.idioma') !== 'pt') {
    localStorage.setItem('velkora.idioma', 'pt');
    location.reload();
    return;
  }
  const RAIZ = window.__RAIZ_VELKORA;
  const dormir = (ms) => new Promise((pronto) => setTimeout(pronto, ms));
  const esperar = async (teste) => {
    for (;;) {
      const achado = teste();
      if (achado) return achado;
      await dormir(100);
    }
  };
  const invocar = async (cmd, args = {}) =>
    JSON.parse(
      await window.webkit.messageHandlers.velkora.postMessage(JSON.stringify({ cmd, args })),
    );
  const botao = (nome) =>
    [...document.querySelectorAll('button')].find(
      (b) =>
        !b.disabled &&
        (b.getAttribute('aria-label') === nome || b.textContent.trim().startsWith(nome)),
    );
  const aguardarSinal = async (nome) => {
    const sinal = RAIZ + '/sinais/' + nome;
    for (;;) {
      const resposta = await invocar('contar_origens', { caminhos: [sinal] });
      if (resposta.ok && resposta.ok[0].existe) return;
      await dormir(150);
    }
  };
  const quadro = () => new Promise((pronto) => requestAnimationFrame(() => pronto()));
  // The window may paint well after the page changed on a busy machine: two frames and a
  // pause go by before the test is told to take the picture.
  const parar = async (nome) => {
    await quadro();
    await quadro();
    await dormir(700);
    document.title = 'vk:' + nome;
    await aguardarSinal(nome);
  };
  const tarefa = (pasta, nome, bytes) =>
    invocar('adicionar_a_fila', {
      pedido: {
        origens: [RAIZ + '/origem/' + pasta],
        destino: RAIZ + '/destino',
        modo: 'copiar',
        seJaExistir: 'substituir',
        verificar: true,
        manterDatas: true,
        ignorarOcultos: false,
        limiteVelocidade: 4 << 20,
      },
      nome,
      bytesTotal: bytes,
      arquivosTotal: bytes >> 20 || 1,
    });
  (async () => {
    (await esperar(() => botao('Fila'))).click();
    await tarefa('notas', 'notas', 5);
    await esperar(() => document.querySelector('.fila-concluida'));
    await tarefa('videos', 'videos', 48 << 20);
    await tarefa('fotos', 'fotos', 8 << 20);
    await esperar(
      () => document.querySelector('.fila-copiando') && document.querySelector('.fila-naFila'),
    );
    await dormir(1500);
    await parar('fila');
    (await esperar(() => botao('Projetos'))).click();
    await esperar(() => document.querySelectorAll('.pj-item').length === 2);
    await parar('projetos');
    (await esperar(() => botao('Editar Backup de fotos'))).click();
    await esperar(() => {
      const tamanhos = [...document.querySelectorAll('.pe-tamanho')];
      return tamanhos.length === 2 && tamanhos.every((t) => t.textContent !== '…');
    });
    await parar('editor');
  })();
})();
