// A text table: Portuguese text (the key, placeholders included) to its translation, which
// carries the same {nome} placeholders. Both maps hold the same keys.
export interface Tabela {
  en: Readonly<Record<string, string>>;
  es: Readonly<Record<string, string>>;
}
