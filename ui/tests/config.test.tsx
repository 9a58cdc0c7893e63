import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  arquivosDeSistema,
  configPadrao,
  lerConfig,
  opcoesDoMotor,
  restaurarPadroes,
  salvarConfig,
  useConfig,
  type Config,
} from '../base/config';

afterEach(() => localStorage.clear());

const guardar = (texto: string) => localStorage.setItem('velkora.config', texto);

describe('reading the settings', () => {
  it('merges a stored object over the defaults, key by key', () => {
    guardar('{"algoritmo":"sha256"}');
    expect(lerConfig()).toEqual({ ...configPadrao, algoritmo: 'sha256' });
  });

  it('replaces the shortcuts whole', () => {
    guardar('{"atalhos":{"pausar":"Ctrl+Alt+Q"}}');
    expect(lerConfig().atalhos).toEqual({ pausar: 'Ctrl+Alt+Q' });
  });

  it.each(['', '{"algoritmo":', 'null', '[1,2]', '"texto"', '42'])(
    'reads %j as the defaults',
    (texto) => {
      guardar(texto);
      expect(lerConfig()).toEqual(configPadrao);
    },
  );

  it('reads the defaults when storage refuses to answer', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(lerConfig()).toEqual(configPadrao);
  });
});

describe('writing the settings', () => {
  it('stores the whole merged object and tells the page each time', () => {
    guardar('not json');
    const aviso = vi.fn();
    window.addEventListener('velkora-config', aviso);
    salvarConfig({ bloco: 4194304 });
    salvarConfig({ padroes: '*.tmp' });
    window.removeEventListener('velkora-config', aviso);
    expect(aviso).toHaveBeenCalledTimes(2);
    const guardado = JSON.parse(localStorage.getItem('velkora.config')!);
    expect(guardado).toEqual({ ...configPadrao, bloco: 4194304, padroes: '*.tmp' });
    expect(lerConfig()).toEqual(guardado);
  });

  it('restores exactly the defaults', () => {
    salvarConfig({ modoDiscreto: true, atalhos: {} });
    const aviso = vi.fn();
    window.addEventListener('velkora-config', aviso);
    restaurarPadroes();
    window.removeEventListener('velkora-config', aviso);
    expect(aviso).toHaveBeenCalledTimes(1);
    expect(JSON.parse(localStorage.getItem('velkora.config')!)).toEqual(configPadrao);
  });

  it('keeps every screen holding the settings in step', () => {
    function Mostrar({ rotulo }: { rotulo: string }) {
      const { config } = useConfig();
      return <p data-testid={rotulo}>{config.algoritmo}</p>;
    }
    render(
      <>
        <Mostrar rotulo="a" />
        <Mostrar rotulo="b" />
      </>,
    );
    expect(screen.getByTestId('a').textContent).toBe('xxh3');
    act(() => salvarConfig({ algoritmo: 'blake3' }));
    expect(screen.getByTestId('a').textContent).toBe('blake3');
    expect(screen.getByTestId('b').textContent).toBe('blake3');
    act(() => restaurarPadroes());
    expect(screen.getByTestId('b').textContent).toBe('xxh3');
  });
});

describe('opcoesDoMotor', () => {
  const padrao = {
    discreto: false,
    semCache: true,
    copiarPermissoes: false,
    algoritmo: 'xxh3',
    relerDoDisco: false,
    repetirDivergencia: true,
    ignorarSistema: true,
    copiarPastasVazias: true,
    seguirLinks: false,
  };
  const casos: [string, Partial<Config>, string[], Record<string, unknown>][] = [
    ['defaults', {}, [], { ...padrao, ignorarPadroes: [...arquivosDeSistema] }],
    [
      'patterns split at ; line breaks and commas, blanks dropped',
      { padroes: ' *.tmp ;\r\nnode_modules\n ,, cache/** , ', ignorarSistema: true },
      ['*.bak'],
      {
        ...padrao,
        ignorarPadroes: ['*.bak', '*.tmp', 'node_modules', 'cache/**', ...arquivosDeSistema],
      },
    ],
    [
      'no system names when that setting is off; duplicates stay',
      { padroes: '*.bak', ignorarSistema: false },
      ['*.bak'],
      { ...padrao, ignorarSistema: false, ignorarPadroes: ['*.bak', '*.bak'] },
    ],
    [
      'numbers sent when set',
      {
        bloco: 4194304,
        paralelos: 8,
        limiteVelocidade: 52428800,
        tamanhoMaximo: 4294967295,
        ignorarSistema: false,
      },
      [],
      {
        ...padrao,
        ignorarSistema: false,
        bloco: 4194304,
        paralelos: 8,
        limiteVelocidade: 52428800,
        tamanhoMaximo: 4294967295,
        ignorarPadroes: [],
      },
    ],
    [
      'settings renamed and passed through',
      {
        modoDiscreto: true,
        semCache: false,
        copiarPermissoes: true,
        algoritmo: 'sha256',
        relerDoDisco: true,
        repetirDivergencia: false,
        copiarPastasVazias: false,
        seguirLinks: true,
        ignorarSistema: false,
      },
      [],
      {
        discreto: true,
        semCache: false,
        copiarPermissoes: true,
        algoritmo: 'sha256',
        relerDoDisco: true,
        repetirDivergencia: false,
        ignorarSistema: false,
        copiarPastasVazias: false,
        seguirLinks: true,
        ignorarPadroes: [],
      },
    ],
  ];

  it.each(casos)('%s', (_nome, config, proprios, esperado) => {
    salvarConfig(config);
    const opcoes = opcoesDoMotor(proprios);
    expect(opcoes).toEqual(esperado);
    for (const chave of ['bloco', 'paralelos', 'limiteVelocidade', 'tamanhoMaximo']) {
      expect(chave in opcoes).toBe(chave in esperado);
    }
  });

  it('reads the settings at the moment it is called', () => {
    salvarConfig({ bloco: null });
    expect('bloco' in opcoesDoMotor([])).toBe(false);
    salvarConfig({ bloco: 1048576 });
    expect(opcoesDoMotor([]).bloco).toBe(1048576);
  });
});
