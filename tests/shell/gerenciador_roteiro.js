// Run in the test program's window (VELKORA_ROTEIRO) by gerenciador_xvfb.sh; __ETAPA__ names the
// walk. At each stop the page names the window ("vk:<stop>", which the window's title
// follows) and waits for the test.
//   soltar: files are dropped while the interrupted-copy notice is open ("aviso", "solto"),
//     then, the notice closed, once more ("livre"); the end is "fim:ok", or "fim:aceita" when
//     the drop under the notice was added as a source.
//   barra: the new-copy screen, "barra" once its title bar has been reported, and
//     "barra-max" while the page knows the window maximised (its drag areas then measured
//     anew).
//   caixa: the destination chooser in the light theme, "caixa:<x>:<y>:<size>" giving the
//     favourite box in the view.
(() => {
  const etapa = '__ETAPA__';
  const tema = etapa === 'caixa' ? 'claro' : 'escuro';
  if (localStorage.getItem('velkora.idioma') !== 'pt' || localStorage.getItem('velkora.tema') !== tema) {
    localStorage.setItem('velkora.idioma', 'pt');
    localStorage.setItem('velkora.tema', tema);
    location.reload();
    return;
  }
  const dormir = (ms) => new Promise((pronto) => setTimeout(pronto, ms));
  const esperar = async (teste) => {
    for (;;) {
      const achado = teste();
      if (achado) return achado;
      await dormir(100);
    }
  };
  const botao = (inicio) =>
    [...document.querySelectorAll('button')].find(
      (b) => !b.disabled && b.textContent.trim().startsWith(inicio),
    );
  const parar = (nome) => {
    document.title = 'vk:' + nome;
  };
  // The drops the shell hands to the page, counted on their way in.
  let solturas = 0;
  const contarSolturas = async () => {
    const original = await esperar(() => window.__velkora_evento);
    window.__velkora_evento = (evento, carga) => {
      if (evento === 'plugin:window|file-drop') solturas += 1;
      return original(evento, carga);
    };
  };
  const linha = (nome) =>
    [...document.querySelectorAll('[data-menu-proprio] [role="row"]')].some((l) =>
      l.textContent.includes(nome),
    );
  (async () => {
    await contarSolturas();
    if (etapa === 'soltar') {
      await esperar(() => botao('Retomar'));
      parar('aviso');
      await esperar(() => solturas === 1);
      parar('solto');
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      await esperar(() => !document.querySelector('[role="dialog"]'));
      parar('livre');
      await esperar(() => solturas === 2 && linha('segundo.txt'));
      parar(linha('primeiro.txt') ? 'fim:aceita' : 'fim:ok');
      return;
    }
    await esperar(() => document.querySelector('.pagina-titulo')?.textContent === 'Nova cópia');
    if (etapa === 'barra') {
      // The drag areas go to the shell a frame after they are drawn.
      await dormir(500);
      for (;;) {
        const nome = document.documentElement.classList.contains('maximized') ? 'barra-max' : 'barra';
        if (document.title !== 'vk:' + nome) {
          await dormir(500);
          parar(nome);
        }
        await dormir(100);
      }
    } else {
      (await esperar(() => botao('Escolher unidade'))).click();
      const caixa = await esperar(() => document.querySelector('.un-lembrar input'));
      await dormir(300);
      const r = caixa.getBoundingClientRect();
      parar(`caixa:${Math.round(r.x)}:${Math.round(r.y)}:${Math.round(r.width)}`);
    }
  })();
})();
