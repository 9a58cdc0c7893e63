// Parent folder and folder/name split of the paths the page shows. A path that starts with a
// drive ("C:\") or two backslashes (a share) is a Windows path and splits at backslashes; any
// other path splits at "/" only, where a backslash is an ordinary name character.

const ehCaminhoWindows = (caminho: string) => /^[A-Za-z]:\\|^[A-Za-z]:$|^\\\\/.test(caminho);

function semBarrasFinaisWindows(caminho: string): string {
  return caminho.replace(/[\\/]+$/, '');
}

// "/" stays "/".
function semBarrasFinaisPosix(caminho: string): string {
  const limpo = caminho.replace(/\/+$/, '');
  return limpo === '' && caminho !== '' ? '/' : limpo;
}

export function pastaPai(caminho: string): string {
  if (ehCaminhoWindows(caminho)) {
    const limpo = semBarrasFinaisWindows(caminho);
    const barra = limpo.lastIndexOf('\\');
    return barra > 2 ? limpo.slice(0, barra) : caminho.slice(0, 3);
  }
  const limpo = semBarrasFinaisPosix(caminho);
  const barra = limpo.lastIndexOf('/');
  if (barra < 0) return '';
  return semBarrasFinaisPosix(limpo.slice(0, barra + 1));
}

export function dividirCaminho(caminho: string): [string, string] {
  if (ehCaminhoWindows(caminho)) {
    const limpo = semBarrasFinaisWindows(caminho);
    const barra = limpo.lastIndexOf('\\');
    if (limpo.length <= 3 || barra < 0) return ['', limpo];
    return [limpo.slice(0, barra + 1), limpo.slice(barra + 1)];
  }
  const limpo = semBarrasFinaisPosix(caminho);
  const barra = limpo.lastIndexOf('/');
  if (limpo === '/' || barra < 0) return ['', limpo];
  return [limpo.slice(0, barra + 1), limpo.slice(barra + 1)];
}
