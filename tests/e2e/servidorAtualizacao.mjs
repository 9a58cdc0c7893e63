// A release server for the updater's flows: the tests' HTTPS server on 127.0.0.1 with a
// certificate made now by openssl, a minisign key pair made now, and release 1.1.0 packed and
// signed with it, whose program writes a mark where VELKORA_MARCA says.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const script = join(import.meta.dirname, '..', 'app', 'servidor_atualizacao.py');

const rodar = (programa, argumentos) => execFileSync(programa, argumentos, { stdio: 'ignore' });

export async function servidorAtualizacao(raiz) {
  const pasta = join(raiz, 'servidor');
  mkdirSync(join(pasta, 'conteudo'), { recursive: true });
  rodar('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', join(pasta, 'servidor.key'), '-out', join(pasta, 'servidor.pem'),
  ]);
  rodar('minisign', ['-G', '-W', '-p', join(pasta, 'a.pub'), '-s', join(pasta, 'a.sec')]);
  const programa = join(pasta, 'conteudo', 'velkora-copy');
  writeFileSync(programa, '#!/bin/sh\necho nova > "$VELKORA_MARCA"\n');
  chmodSync(programa, 0o755);
  const pacote = join(pasta, 'pacote.tar.gz');
  rodar('tar', ['-czf', pacote, '-C', join(pasta, 'conteudo'), 'velkora-copy']);
  rodar('minisign', ['-S', '-s', join(pasta, 'a.sec'), '-m', pacote, '-t', 'version:1.1.0']);
  writeFileSync(join(pasta, 'rotas.json'), '{}');

  const processo = spawn('python3', [script, pasta], { stdio: ['ignore', 'pipe', 'inherit'] });
  const porta = Number(
    await new Promise((resolver, rejeitar) => {
      createInterface({ input: processo.stdout }).once('line', resolver);
      processo.once('exit', (codigo) => rejeitar(new Error(`the server ended with ${codigo}`)));
    }),
  );
  const url = (caminho) => `https://127.0.0.1:${porta}${caminho}`;
  writeFileSync(
    join(pasta, 'manifesto.json'),
    JSON.stringify({
      version: '1.1.0',
      notes: 'Mais rápido.\n\nMenos memória.',
      url: url('/pacote'),
      signature: Buffer.from(readFileSync(pacote + '.minisig')).toString('base64'),
    }),
  );
  writeFileSync(
    join(pasta, 'rotas.json'),
    JSON.stringify({
      '/v1/update/linux/x86_64/1.0.0': { status: 200, arquivo: 'manifesto.json', local: '' },
      '/pacote': { status: 200, arquivo: 'pacote.tar.gz', local: '' },
    }),
  );

  // The running release, installed as the program installs itself.
  const instalado = join(raiz, 'instalado');
  mkdirSync(join(instalado, 'versoes', '1.0.0'), { recursive: true });
  symlinkSync('versoes/1.0.0', join(instalado, 'atual'));
  return {
    instalado,
    ambiente: {
      VELKORA_ATUALIZACAO_ENDERECO: url('/v1/update/{{target}}/{{arch}}/{{current_version}}'),
      VELKORA_ATUALIZACAO_CHAVE: readFileSync(join(pasta, 'a.pub'), 'utf8'),
      VELKORA_ATUALIZACAO_CA: join(pasta, 'servidor.pem'),
      VELKORA_ATUALIZACAO_RAIZ: instalado,
      VELKORA_MARCA: join(raiz, 'marca'),
    },
    pedidos: () => readFileSync(join(pasta, 'pedidos.log'), 'utf8'),
    parar: () =>
      new Promise((resolver) => {
        if (processo.exitCode !== null) return resolver();
        processo.once('exit', resolver);
        processo.kill('SIGTERM');
      }),
  };
}
