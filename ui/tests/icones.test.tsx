import { render } from '@testing-library/react';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { Icone, mapaIcones } from '../kit';

const pasta = join(import.meta.dirname, '..', 'assets', 'icones');
const arquivos = readdirSync(pasta).filter((nome) => nome.endsWith('.svg'));
const logo = join(import.meta.dirname, '..', 'public', 'velkora-copy-logo.svg');

const nomes =
  'adicionar alerta arquivo arrastar atalho buscar concluido configuracoes copiar desligar editar erro excluir exportar fechar fila importar info iniciar mais mini-janela nova-pasta pasta pausar projetos rapido repetir sincronizar sobre unidades verificado'.split(
    ' ',
  );

const proibidos = new Set(['script', 'style', 'foreignobject', 'iframe', 'image', 'use', 'a']);

// Everything in an SVG file that could run code or reach outside the file.
function perigos(texto: string): string[] {
  const documento = new DOMParser().parseFromString(texto, 'image/svg+xml');
  if (documento.querySelector('parsererror')) return ['not well-formed'];
  const achados: string[] = [];
  for (const elemento of documento.querySelectorAll('*')) {
    if (proibidos.has(elemento.localName.toLowerCase())) achados.push(`<${elemento.localName}>`);
    for (const { name, value } of elemento.attributes) {
      if (/^on/i.test(name)) achados.push(name);
      if (/href$/i.test(name) && !value.startsWith('#')) achados.push(`${name}=${value}`);
      if (/url\(\s*['"]?(?!#)/i.test(value)) achados.push(`${name}=${value}`);
    }
  }
  if (/<!ENTITY|<!DOCTYPE|<\?xml-stylesheet/i.test(texto)) achados.push('declaration');
  return achados;
}

describe('icon files', () => {
  it('hold exactly the icons the page uses, under their file names', () => {
    expect(arquivos.map((nome) => nome.replace(/\.svg$/, '')).sort()).toEqual([...nomes].sort());
    expect(Object.keys(mapaIcones).sort()).toEqual([...nomes].sort());
  });

  const verificados: [string, string][] = [
    ...arquivos.map((nome): [string, string] => [nome, join(pasta, nome)]),
    ['logo', logo],
  ];

  it.each(verificados)(
    '%s holds no script, style, foreign object, handler or outside reference',
    (_nome, arquivo) => {
      expect(perigos(readFileSync(arquivo, 'utf8'))).toEqual([]);
    },
  );

  it('catches the faults the check is for', () => {
    const casos = [
      '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>',
      '<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"/>',
      '<svg xmlns="http://www.w3.org/2000/svg"><style>*{}</style></svg>',
      '<svg xmlns="http://www.w3.org/2000/svg"><foreignObject/></svg>',
      '<svg xmlns="http://www.w3.org/2000/svg" xmlns:x="http://www.w3.org/1999/xlink"><use x:href="http://a/b#c"/></svg>',
      '<svg xmlns="http://www.w3.org/2000/svg"><path fill="url(http://a/b)"/></svg>',
    ];
    for (const caso of casos) expect(perigos(caso), caso).not.toEqual([]);
  });

  it.each(arquivos)('%s is a 24-unit stroke drawing in the current colour', (nome) => {
    const svg = new DOMParser().parseFromString(
      readFileSync(join(pasta, nome), 'utf8'),
      'image/svg+xml',
    ).documentElement;
    expect({
      viewBox: svg.getAttribute('viewBox'),
      fill: svg.getAttribute('fill'),
      stroke: svg.getAttribute('stroke'),
      largura: svg.getAttribute('stroke-width'),
      pontas: svg.getAttribute('stroke-linecap'),
      juntas: svg.getAttribute('stroke-linejoin'),
    }).toEqual({
      viewBox: '0 0 24 24',
      fill: 'none',
      stroke: 'currentColor',
      largura: '1.8',
      pontas: 'round',
      juntas: 'round',
    });
  });
});

describe('Icone', () => {
  it('draws a copy of the icon, sized by the style sheet rather than the file', () => {
    const { container } = render(
      <>
        <Icone nome="copiar" tamanho={14} />
        <Icone nome="copiar" />
      </>,
    );
    const [primeiro, segundo] = container.querySelectorAll<HTMLElement>('span.icone');
    expect(primeiro.getAttribute('aria-hidden')).toBe('true');
    expect(primeiro.style.width).toBe('14px');
    expect(segundo.style.width).toBe('18px');
    const svgs = container.querySelectorAll('svg');
    expect(svgs).toHaveLength(2);
    expect(svgs[0]).not.toBe(svgs[1]);
    expect(svgs[0].hasAttribute('width') || svgs[0].hasAttribute('height')).toBe(false);
  });

  it('draws nothing for a name that is not an icon, including inherited keys', () => {
    const { container } = render(
      <>
        <Icone nome="inexistente" />
        <Icone nome="constructor" />
      </>,
    );
    expect(container.querySelectorAll('span.icone')).toHaveLength(2);
    expect(container.querySelector('svg')).toBeNull();
  });
});
