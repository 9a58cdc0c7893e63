// What is new in 1.0.0, by locale, shown in About.
const notas: Readonly<Record<string, readonly string[]>> = {
  'pt-BR': [
    'Primeira versão do Velkora Copy.',
    'Motor de cópia feito para pastas com milhares de arquivos pequenos.',
    'Conflitos não param a cópia: você decide depois, lado a lado.',
    'Se a unidade desconectar ou o PC desligar, a cópia continua de onde parou.',
    '"Copiar com Velkora" no botão direito do Explorer.',
  ],
  en: [
    'First release of Velkora Copy.',
    'Copy engine built for folders with thousands of small files.',
    "Conflicts don't stop the copy: decide later, side by side.",
    'If a drive disconnects or the PC shuts down, the copy resumes where it stopped.',
    '"Copy with Velkora" in the Explorer right-click menu.',
  ],
  es: [
    'Primera versión de Velkora Copy.',
    'Motor de copia hecho para carpetas con miles de archivos pequeños.',
    'Los conflictos no detienen la copia: decides después, lado a lado.',
    'Si la unidad se desconecta o el PC se apaga, la copia sigue donde se quedó.',
    '"Copiar con Velkora" en el clic derecho del Explorador.',
  ],
};

export default notas;
