// How the copy's views cut paths short. A path that starts with a drive ("C:\") or two
// backslashes is a Windows path and splits at backslashes; any other splits at "/" only.

const ehCaminhoWindows = (caminho: string) => /^[A-Za-z]:\\|^[A-Za-z]:$|^\\\\/.test(caminho);

const separador = (caminho: string) => (ehCaminhoWindows(caminho) ? '\\' : '/');

function semSeparadoresFinais(caminho: string, sep: string): string {
  let fim = caminho.length;
  while (fim > 1 && caminho[fim - 1] === sep) fim--;
  return caminho.slice(0, fim);
}

// The file name and the folder that holds it: "fotos/2024/a.jpg" gives "2024/a.jpg".
export function ultimasDuasPartes(caminho: string): string {
  const sep = separador(caminho);
  const partes = semSeparadoresFinais(caminho, sep).split(sep);
  return partes.length <= 2 ? caminho : partes.slice(-2).join(sep);
}

// The folder that holds the file, with its separator: "/a/b/c.txt" gives "/a/b/".
export function pastaDoArquivo(caminho: string): string {
  const sep = separador(caminho);
  const limpo = semSeparadoresFinais(caminho, sep);
  const corte = limpo.lastIndexOf(sep);
  return corte < 0 ? '' : limpo.slice(0, corte + 1);
}

export function nomeDoArquivo(caminho: string): string {
  const sep = separador(caminho);
  const limpo = semSeparadoresFinais(caminho, sep);
  return limpo.slice(limpo.lastIndexOf(sep) + 1);
}

// The first and the last part, for the mini window's narrow title: C:\Dados\Backups\2024 gives
// C:\2024, /media/u/Backups/2024 gives /2024; two parts or fewer stay as they are.
export function encurtarCaminho(caminho: string): string {
  const sep = separador(caminho);
  const partes = semSeparadoresFinais(caminho, sep).split(sep);
  if (partes.length <= 2) return caminho;
  return partes[0] + sep + partes[partes.length - 1];
}

// The name "Manter ambos" is expected to give; the backend picks the actual free name.
export function nomeManterAmbos(nome: string): string {
  const ponto = nome.lastIndexOf('.');
  if (ponto > 0) return nome.slice(0, ponto) + ' (2)' + nome.slice(ponto);
  return nome + ' (2)';
}
