import { describe, expect, it } from 'vitest';
import type { UnidadeDto } from '../ponte/tipos';
import { localizarCaminho, unidadeDoCaminho } from '../estado/unidadeDoCaminho';

const unidade = (raiz: string): UnidadeDto => ({
  raiz,
  rotulo: '',
  sistemaArquivos: 'ext4',
  tipo: 'SSD',
  total: 1,
  livre: 1,
  removivel: false,
  rede: false,
  sistema: raiz === '/',
  serie: raiz,
});

const listadas = ['/', '/media/u/X', '/home', '/mnt', 'E:\\'].map(unidade);

describe('the drive that holds a path', () => {
  it.each([
    ['/', '/'],
    ['/etc/fstab', '/'],
    ['/media/u/X', '/media/u/X'],
    ['/media/u/X/', '/media/u/X'],
    ['/media/u/X/a', '/media/u/X'],
    ['/media/u/Xa', null],
    ['/media/u/x/a', null],
    ['/media/u/Y/b', null],
    ['/run/media/u/Y', null],
    ['/home/ana/Fotos', '/home'],
    ['/homework', '/'],
    ['/mnt/disco/a', '/mnt'],
    ['/media', '/'],
    ['e:\\Fotos', 'E:\\'],
    ['F:\\Fotos', null],
    ['', null],
    ['relativo/a', null],
  ])('%s is on %s', (caminho, raiz) => {
    expect(unidadeDoCaminho(listadas, caminho)?.raiz ?? null).toBe(raiz);
  });

  it.each([
    ['/media/u/Xa', '/media/u/Xa'],
    ['/media/u/Y/b', '/media/u/Y'],
    ['/media/u/x/a', '/media/u/x'],
    ['/run/media/u/Y/b/c', '/run/media/u/Y'],
    ['/media/usb0', '/media/usb0'],
  ])('%s is on a drive that is not connected, mounted at %s', (caminho, pontoDeMontagem) => {
    expect(localizarCaminho(listadas, caminho)).toEqual({ tipo: 'desconectada', pontoDeMontagem });
  });

  it('takes /mnt as its own drive only when something is mounted there', () => {
    const semMnt = listadas.filter((u) => u.raiz !== '/mnt');
    expect(localizarCaminho(semMnt, '/mnt/disco/a')).toEqual({
      tipo: 'desconectada',
      pontoDeMontagem: '/mnt/disco',
    });
  });
});
