import type { Projeto } from '../ponte/tipos';

// A project not saved yet: the backend gives it its id and creation time when it is stored.
export const projetoVazio: Readonly<Projeto> = Object.freeze({
  id: '',
  nome: '',
  origens: [],
  destino: '',
  modo: 'copiar',
  seJaExistir: 'perguntar',
  verificar: false,
  manterDatas: true,
  ignorarOcultos: false,
  ignorarPadroes: [],
  ultimaExecucao: null,
  criadoMs: 0,
});
