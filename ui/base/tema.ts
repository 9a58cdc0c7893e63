import { aplicarCorFundo } from '../ponte/janela';
import { gravarArmazenado, lerArmazenado } from './armazenamento';

export type Tema = 'escuro' | 'claro' | 'sistema';

const CHAVE_TEMA = 'velkora.tema';
const consultaEscuro = '(prefers-color-scheme: dark)';

const sistemaEscuro = () => window.matchMedia?.(consultaEscuro).matches ?? false;

export function lerTema(): Tema {
  const guardado = lerArmazenado(CHAVE_TEMA);
  return guardado === 'claro' || guardado === 'sistema' ? guardado : 'escuro';
}

export function resolverTema(tema: Tema): Tema {
  if (tema !== 'sistema') return tema;
  return sistemaEscuro() ? 'escuro' : 'claro';
}

export function aplicarTema(tema: Tema): void {
  const raiz = document.documentElement;
  if (resolverTema(tema) === 'claro') raiz.setAttribute('data-tema', 'claro');
  else raiz.removeAttribute('data-tema');
  aplicarCorFundo();
}

export function salvarTema(tema: Tema): void {
  gravarArmazenado(CHAVE_TEMA, tema);
  aplicarTema(tema);
}

export function seguirTemaSistema(tema: Tema): () => void {
  const consulta = window.matchMedia?.(consultaEscuro);
  if (tema !== 'sistema' || !consulta) return () => {};
  const aoMudar = () => aplicarTema('sistema');
  consulta.addEventListener('change', aoMudar);
  return () => consulta.removeEventListener('change', aoMudar);
}
