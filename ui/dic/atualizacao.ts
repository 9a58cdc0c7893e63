import type { Tabela } from './tabela';

// Updates: the About dialog and the title bar's update button.
const tabela: Tabela = {
  en: {
    'Atualizar agora': 'Update now',
    'Instale quando a cópia terminar.': 'Install when the copy finishes.',
    'Instalar a versão {versao} e reiniciar o Velkora Copy':
      'Install version {versao} and restart Velkora Copy',
    'Procurando atualizações…': 'Checking for updates…',
    'Baixando a versão {versao}…': 'Downloading version {versao}…',
    'Baixando a versão {versao}… {pct}%': 'Downloading version {versao}… {pct}%',
    'A versão {versao} está pronta para instalar.': 'Version {versao} is ready to install.',
    'Instalar e reiniciar': 'Install and restart',
    'A versão {versao} está pronta. Instale quando a cópia terminar.':
      'Version {versao} is ready. Install it when the copy finishes.',
    'Não foi possível verificar as atualizações.': "Couldn't check for updates.",
    'Você está na versão mais recente.': "You're on the latest version.",
    'As atualizações são baixadas automaticamente.': 'Updates are downloaded automatically.',
    Versão: 'Version',
  },
  es: {
    'Atualizar agora': 'Actualizar ahora',
    'Instale quando a cópia terminar.': 'Instálala cuando termine la copia.',
    'Instalar a versão {versao} e reiniciar o Velkora Copy':
      'Instalar la versión {versao} y reiniciar Velkora Copy',
    'Procurando atualizações…': 'Buscando actualizaciones…',
    'Baixando a versão {versao}…': 'Descargando la versión {versao}…',
    'Baixando a versão {versao}… {pct}%': 'Descargando la versión {versao}… {pct}%',
    'A versão {versao} está pronta para instalar.': 'La versión {versao} está lista para instalar.',
    'Instalar e reiniciar': 'Instalar y reiniciar',
    'A versão {versao} está pronta. Instale quando a cópia terminar.':
      'La versión {versao} está lista. Instálala cuando termine la copia.',
    'Não foi possível verificar as atualizações.': 'No se pudieron buscar actualizaciones.',
    'Você está na versão mais recente.': 'Tienes la versión más reciente.',
    'As atualizações são baixadas automaticamente.':
      'Las actualizaciones se descargan automáticamente.',
    Versão: 'Versión',
  },
};

export default tabela;
