// Run in the window's page by the test program. The page is put in Portuguese (a reload),
// the window named "pronta" so that the test hands the sources over with a second start
// ("origens" once they are listed), then the favourite destination is picked in the drives
// screen and the window is named after the screen reached: "nova-copia" with the
// destination set, or "unidades" in the chooser.
(() => {
  const alvo = '__ALVO__';
  if (localStorage.getItem('velkora.idioma') !== 'pt') {
    localStorage.setItem('velkora.idioma', 'pt');
    localStorage.setItem('velkora.destinosFavoritos', JSON.stringify(['__FAVORITO__']));
    location.reload();
    return;
  }
  const botao = (inicio) =>
    [...document.querySelectorAll('button')].find(
      (b) => !b.disabled && b.textContent.trim().startsWith(inicio),
    );
  const clicar = (inicio) => {
    const achado = botao(inicio);
    achado?.click();
    return achado !== undefined;
  };
  const titulo = () => document.querySelector('.pagina-titulo')?.textContent;
  const passos = [
    () => {
      if (titulo() !== 'Nova cópia') return false;
      document.title = 'pronta';
      return true;
    },
    () => {
      if (document.querySelectorAll('[data-menu-proprio] [role="row"]').length < 2) return false;
      document.title = 'origens';
      return true;
    },
    () => clicar('Escolher unidade'),
    () => titulo() === 'Escolher destino' && botao('Usar /') !== undefined,
    () => alvo === 'unidades' || clicar('Usar /'),
    () => alvo === 'unidades' || titulo() === 'Nova cópia',
  ];
  let passo = 0;
  const andar = () => {
    while (passo < passos.length && passos[passo]() !== false) passo += 1;
    if (passo < passos.length) setTimeout(andar, 100);
    // A moment for the last paint before the picture.
    else setTimeout(() => (document.title = alvo), 300);
  };
  andar();
})();
