// The page's icons, one SVG file each, read into the bundle and parsed once at load. A widget
// clones the parsed node, so no markup is ever assigned as HTML and no icon is requested.

const arquivos = import.meta.glob<string>('../assets/icones/*.svg', {
  query: '?raw',
  import: 'default',
  eager: true,
});

const semTamanho = (svg: string) => svg.replace(/\s(width|height)="24"/g, '');

export const mapaIcones: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(
    Object.entries(arquivos).map(([caminho, svg]) => [
      /([^/]+)\.svg$/.exec(caminho)![1],
      semTamanho(svg.trim()),
    ]),
  ),
);

export type NomeIcone =
  | 'adicionar'
  | 'alerta'
  | 'arquivo'
  | 'arrastar'
  | 'atalho'
  | 'buscar'
  | 'concluido'
  | 'configuracoes'
  | 'copiar'
  | 'desligar'
  | 'editar'
  | 'erro'
  | 'excluir'
  | 'exportar'
  | 'fechar'
  | 'fila'
  | 'importar'
  | 'info'
  | 'iniciar'
  | 'mais'
  | 'mini-janela'
  | 'nova-pasta'
  | 'pasta'
  | 'pausar'
  | 'projetos'
  | 'rapido'
  | 'repetir'
  | 'sincronizar'
  | 'sobre'
  | 'unidades'
  | 'verificado';

const nos = new Map<string, SVGSVGElement>();

// A fresh copy of the icon's node, or null for a name the map does not hold.
export function noDoIcone(nome: string): SVGSVGElement | null {
  if (!Object.hasOwn(mapaIcones, nome)) return null;
  let no = nos.get(nome);
  if (!no) {
    const documento = new DOMParser().parseFromString(mapaIcones[nome], 'image/svg+xml');
    const raiz = documento.documentElement;
    if (!(raiz instanceof SVGSVGElement)) return null;
    no = raiz;
    nos.set(nome, no);
  }
  return document.importNode(no, true);
}
