// Run in the window's page by the test program: the Portuguese page, the favourite
// destination chosen in the drives screen, and the window named after the screen reached
// ("nova-copia" with the destination set, or "unidades" in the chooser).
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
  const titulo = () => document.querySelector('h1')?.textContent;
  const passos = [
    () => document.querySelectorAll('[data-menu-proprio] [role="row"]').length > 1,
    () => clicar('Escolher unidade'),
    () => titulo() === 'Escolher destino' && botao('Usar /') !== undefined,
    () => alvo === 'unidades' || clicar('Usar /'),
    () => alvo === 'unidades' || titulo() === 'Nova cópia',
  ];
  let passo = 0;
  const andar = () => {
    while (passo < passos.length && passos[passo]() !== false) passo += 1;
    if (passo < passos.length) setTimeout(andar, 100);
    else setTimeout(() => (document.title = alvo), 300);
  };
  andar();
})();
