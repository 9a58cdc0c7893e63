import type { Tabela } from './tabela';

// Messages of the program that the page looks up (the report's error rows).
const tabela: Tabela = {
  en: {
    'arquivo não encontrado': 'file not found',
    'caminho não encontrado': 'path not found',
    'acesso negado': 'access denied',
    'acesso negado (arquivo em uso por outro processo)':
      'access denied (file in use by another process)',
    'sem espaço no destino': 'not enough space at the destination',
    'o arquivo mudou de tamanho durante a cópia': 'the file changed size during the copy',
    'o arquivo mudou durante a cópia': 'the file changed during the copy',
    'verificação de integridade falhou: o destino difere da origem':
      'integrity check failed: the destination differs from the source',
    'já existe uma pasta com esse nome no destino':
      'a folder with this name already exists at the destination',
    'não é um arquivo': 'not a file',
    'falha na thread de leitura': 'read thread failed',
    'destino sem pasta': 'destination has no folder',
    'nenhuma origem escolhida': 'no source chosen',
    'cópia não encontrada': 'copy not found',
    'dê um nome ao projeto': 'give the project a name',
    'este arquivo não é um projeto do Velkora Copy': 'this file is not a Velkora Copy project',
    'a unidade está sendo usada por uma cópia; teste quando ela terminar':
      'the drive is in use by a copy; test it when the copy finishes',
    'outro teste de velocidade está rodando': 'another speed test is running',
    'não foi possível gravar na unidade': "couldn't write to the drive",
    'a cópia ainda não terminou': "the copy hasn't finished yet",
    'relatório indisponível': 'report unavailable',
    'o destino é a própria origem': 'the destination is the source itself',
    'o destino está dentro da origem': 'the destination is inside the source',
    'origem e destino são o mesmo arquivo': 'source and destination are the same file',
    'sem memória para o buffer de cópia': 'out of memory for the copy buffer',
    'o comando terminou sem resposta': 'the command ended without a reply',
    'essa cópia ainda está rodando': 'this copy is still running',
    'uma das origens está vazia': 'one of the sources is empty',
    'as origens precisam ser caminhos absolutos': 'the sources must be absolute paths',
    'nenhum destino escolhido': 'no destination chosen',
    'o destino precisa ser um caminho absoluto': 'the destination must be an absolute path',
    'o destino tem um link no lugar desta pasta':
      'the destination has a link in place of this folder',
  },
  es: {
    'arquivo não encontrado': 'archivo no encontrado',
    'caminho não encontrado': 'ruta no encontrada',
    'acesso negado': 'acceso denegado',
    'acesso negado (arquivo em uso por outro processo)':
      'acceso denegado (archivo en uso por otro proceso)',
    'sem espaço no destino': 'no hay espacio en el destino',
    'o arquivo mudou de tamanho durante a cópia': 'el archivo cambió de tamaño durante la copia',
    'o arquivo mudou durante a cópia': 'el archivo cambió durante la copia',
    'verificação de integridade falhou: o destino difere da origem':
      'falló la verificación de integridad: el destino difiere del origen',
    'já existe uma pasta com esse nome no destino':
      'ya existe una carpeta con ese nombre en el destino',
    'não é um arquivo': 'no es un archivo',
    'falha na thread de leitura': 'falló el hilo de lectura',
    'destino sem pasta': 'destino sin carpeta',
    'nenhuma origem escolhida': 'no se eligió ningún origen',
    'cópia não encontrada': 'copia no encontrada',
    'dê um nome ao projeto': 'ponle un nombre al proyecto',
    'este arquivo não é um projeto do Velkora Copy':
      'este archivo no es un proyecto de Velkora Copy',
    'a unidade está sendo usada por uma cópia; teste quando ela terminar':
      'una copia está usando la unidad; pruébala cuando termine',
    'outro teste de velocidade está rodando': 'hay otra prueba de velocidad en curso',
    'não foi possível gravar na unidade': 'no se pudo escribir en la unidad',
    'a cópia ainda não terminou': 'la copia aún no ha terminado',
    'relatório indisponível': 'informe no disponible',
    'o destino é a própria origem': 'el destino es el propio origen',
    'o destino está dentro da origem': 'el destino está dentro del origen',
    'origem e destino são o mesmo arquivo': 'el origen y el destino son el mismo archivo',
    'sem memória para o buffer de cópia': 'sin memoria para el búfer de copia',
    'o comando terminou sem resposta': 'el comando terminó sin respuesta',
    'essa cópia ainda está rodando': 'esta copia aún está en curso',
    'uma das origens está vazia': 'uno de los orígenes está vacío',
    'as origens precisam ser caminhos absolutos': 'los orígenes deben ser rutas absolutas',
    'nenhum destino escolhido': 'no se eligió ningún destino',
    'o destino precisa ser um caminho absoluto': 'el destino debe ser una ruta absoluta',
    'o destino tem um link no lugar desta pasta':
      'el destino tiene un enlace en lugar de esta carpeta',
  },
};

export default tabela;
