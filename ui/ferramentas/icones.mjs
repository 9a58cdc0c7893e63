// Writes the page's icons into assets/icones from the Lucide set (stroke icons on a 24 grid),
// under the page's own names and with its stroke width. Run it after changing the list or the
// set's version: `node ferramentas/icones.mjs`.

import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const origens = {
  adicionar: 'plus',
  alerta: 'triangle-alert',
  arquivo: 'file',
  arrastar: 'grip-vertical',
  atalho: 'square-arrow-out-up-right',
  buscar: 'search',
  concluido: 'circle-check',
  configuracoes: 'settings',
  copiar: 'copy',
  desligar: 'power',
  editar: 'pencil',
  erro: 'circle-x',
  excluir: 'trash-2',
  exportar: 'upload',
  fechar: 'x',
  fila: 'list-ordered',
  importar: 'download',
  info: 'info',
  iniciar: 'play',
  mais: 'ellipsis',
  'mini-janela': 'picture-in-picture-2',
  'nova-pasta': 'folder-plus',
  pasta: 'folder',
  pausar: 'pause',
  projetos: 'layers',
  rapido: 'zap',
  repetir: 'rotate-ccw',
  sincronizar: 'refresh-cw',
  sobre: 'badge-info',
  unidades: 'hard-drive',
  verificado: 'shield-check',
};

const pacote = dirname(createRequire(import.meta.url).resolve('lucide-static/package.json'));
const destino = join(dirname(fileURLToPath(import.meta.url)), '..', 'assets', 'icones');

for (const [nome, origem] of Object.entries(origens)) {
  const svg = readFileSync(join(pacote, 'icons', `${origem}.svg`), 'utf8')
    .replace(/<!--[\s\S]*?-->\s*/g, '')
    .replace(/\s*class="[^"]*"/, '')
    .replace(/stroke-width="[^"]*"/, 'stroke-width="1.8"')
    .replace(/\n\s*/g, ' ')
    .replace(/ >/g, '>')
    .replace(/> </g, '><')
    .trim();
  writeFileSync(join(destino, `${nome}.svg`), svg + '\n');
}
copyFileSync(join(pacote, 'LICENSE'), join(destino, 'LICENSE'));
