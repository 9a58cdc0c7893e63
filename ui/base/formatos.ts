// Numbers, sizes, speeds and times as the page shows them, in the interface's locale. Size units
// are powers of 1024 and keep their names in every language.

import { localeAtual, traduzir } from './idioma';

const KiB = 1024;
const MiB = KiB * 1024;
const GiB = MiB * 1024;
const TiB = GiB * 1024;

export function formatarNumero(valor: number, casas: number): string {
  return valor.toLocaleString(localeAtual, {
    minimumFractionDigits: casas,
    maximumFractionDigits: casas,
  });
}

export function formatarInteiro(valor: number): string {
  return Math.round(valor).toLocaleString(localeAtual, { maximumFractionDigits: 0 });
}

export function partesTamanho(bytes: number): [string, string] {
  if (bytes >= TiB) return [formatarNumero(bytes / TiB, bytes >= 10 * TiB ? 1 : 2), 'TB'];
  if (bytes >= GiB) {
    const casas = bytes >= 100 * GiB ? 0 : bytes >= 10 * GiB ? 1 : 2;
    return [formatarNumero(bytes / GiB, casas), 'GB'];
  }
  if (bytes >= MiB) return [formatarNumero(bytes / MiB, bytes >= 100 * MiB ? 0 : 1), 'MB'];
  if (bytes >= KiB) return [formatarNumero(bytes / KiB, 0), 'KB'];
  return [formatarInteiro(bytes), 'B'];
}

export function formatarTamanho(bytes: number): string {
  return partesTamanho(bytes).join(' ');
}

// A speed that is not a finite number (none measured yet) shows as zero.
export function partesVelocidade(bytesPorSegundo: number): [string, string] {
  const v = Number.isFinite(bytesPorSegundo) ? bytesPorSegundo : 0;
  if (v >= GiB) return [formatarNumero(v / GiB, 1), 'GB/s'];
  return [formatarNumero(v / MiB, 0), 'MB/s'];
}

const doisDigitos = (n: number) => String(n).padStart(2, '0');

export function formatarRelogio(segundos: number): string {
  if (!Number.isFinite(segundos) || segundos < 0) return '--:--';
  const total = Math.round(segundos);
  const horas = Math.floor(total / 3600);
  const minutos = Math.floor((total % 3600) / 60);
  const resto = `${doisDigitos(minutos)}:${doisDigitos(total % 60)}`;
  return horas >= 1 ? `${horas}:${resto}` : resto;
}

export function formatarDuracao(ms: number): string {
  const t = Number.isFinite(ms) ? Math.max(0, Math.round(ms / 1000)) : 0;
  if (t < 60) return `${t} s`;
  const minutos = Math.floor(t / 60);
  if (minutos < 60) return `${minutos} min ${doisDigitos(t % 60)} s`;
  return `${Math.floor(t / 3600)} h ${doisDigitos(minutos % 60)} min`;
}

export function formatarEstimativa(segundos: number): string {
  if (!Number.isFinite(segundos) || segundos <= 0) return '—';
  if (segundos < 60) return `~ ${Math.max(1, Math.round(segundos))} s`;
  if (segundos < 3600) return `~ ${Math.round(segundos / 60)} min`;
  return `~ ${formatarNumero(segundos / 3600, 1)} h`;
}

export function formatarDataHora(ms: number, comSegundos = false): string {
  const data = new Date(ms);
  const dia = data.toLocaleDateString(localeAtual);
  const hora = data.toLocaleTimeString(localeAtual, {
    hour: '2-digit',
    minute: '2-digit',
    ...(comSegundos && { second: '2-digit' }),
  });
  return `${dia} ${hora}`;
}

const tiposDeArquivo: ReadonlyMap<string, string> = new Map([
  ['cr2', 'Canon RAW'],
  ['cr3', 'Canon RAW'],
  ['nef', 'Nikon RAW'],
  ['arw', 'Sony RAW'],
  ['raf', 'Fujifilm RAW'],
  ['dng', 'RAW DNG'],
  ['jpg', 'Imagem JPEG'],
  ['jpeg', 'Imagem JPEG'],
  ['png', 'Imagem PNG'],
  ['heic', 'Imagem HEIC'],
  ['mp4', 'Vídeo MP4'],
  ['mov', 'Vídeo MOV'],
  ['mkv', 'Vídeo MKV'],
  ['mp3', 'Áudio MP3'],
  ['wav', 'Áudio WAV'],
  ['flac', 'Áudio FLAC'],
  ['pdf', 'Documento PDF'],
  ['docx', 'Documento Word'],
  ['xlsx', 'Planilha Excel'],
  ['zip', 'Arquivo ZIP'],
  ['rar', 'Arquivo RAR'],
  ['7z', 'Arquivo 7z'],
  ['iso', 'Imagem de disco'],
  ['vhdx', 'Disco virtual'],
  ['exe', 'Aplicativo'],
]);

export function tipoDoArquivo(nome: string, ehPasta: boolean): string {
  if (ehPasta) return traduzir('Pasta');
  const ponto = nome.lastIndexOf('.');
  if (ponto < 0) return traduzir('Arquivo');
  const extensao = nome.slice(ponto + 1).toLowerCase();
  const tipo = tiposDeArquivo.get(extensao);
  return tipo ? traduzir(tipo) : traduzir('Arquivo {ext}', { ext: extensao.toUpperCase() });
}

// Never called with an empty list.
export function nomeDaCopia(origens: readonly { nome: string }[]): string {
  if (origens.length === 1) return origens[0].nome;
  return traduzir('{nome} e mais {n}', { nome: origens[0].nome, n: origens.length - 1 });
}
