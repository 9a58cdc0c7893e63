// Run in the test program's window (VELKORA_ROTEIRO): resumes the interrupted copy the test
// left, and stops on the progress screen, the mini window and the report. At each stop it
// sets the page's title, which the window's title follows, and waits until the test has taken
// its picture and made the file sinais/<stop> under RAIZ (seen through contar_origens).
(() => {
  if (window.__roteiroVelkora) return;
  window.__roteiroVelkora = true;
  // The texts below are the Portuguese ones: the page loads again in that language.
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
        !b.disabled && (b.getAttribute('aria-label') === nome || b.textContent.trim() === nome),
    );
  const aguardarSinal = async (nome) => {
    const sinal = RAIZ + '/sinais/' + nome;
    for (;;) {
      const resposta = await invocar('contar_origens', { caminhos: [sinal] });
      if (resposta.ok && resposta.ok[0].existe) return;
      await dormir(150);
    }
  };
  const parar = async (nome) => {
    document.title = 'vk:' + nome;
    await aguardarSinal(nome);
  };
  (async () => {
    (await esperar(() => botao('Retomar'))).click();
    // A few seconds into the copy, so the chart has samples.
    await esperar(
      () =>
        document.querySelectorAll('.cp-barra').length === 30 &&
        document.querySelectorAll('.cp-barra[style*="height: 0%"]').length <= 26,
    );
    await parar('progresso');
    (await esperar(() => botao('Recolher para mini janela'))).click();
    // The small window holds the whole mini window, its buttons included.
    await esperar(() => {
      const expandir = document.querySelector('.mini-janela') && botao('Expandir');
      return (
        expandir &&
        window.innerWidth < 500 &&
        expandir.getBoundingClientRect().right <= window.innerWidth
      );
    });
    await parar('mini');
    (await esperar(() => botao('Expandir'))).click();
    await esperar(() => document.querySelector('.vk-tela'));
    await parar('relatorio');
  })();
})();
