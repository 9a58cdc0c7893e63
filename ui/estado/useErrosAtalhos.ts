import { errosAtalhos, type ErrosAtalhos } from './errosAtalhos';
import { useLoja } from './loja';

export function useErrosAtalhos(): ErrosAtalhos {
  return useLoja(errosAtalhos);
}
