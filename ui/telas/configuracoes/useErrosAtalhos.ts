import { useSyncExternalStore } from 'react';
import { assinarErrosAtalhos, lerErrosAtalhos, type ErrosAtalhos } from './errosAtalhos';

export function useErrosAtalhos(): ErrosAtalhos {
  return useSyncExternalStore(assinarErrosAtalhos, lerErrosAtalhos);
}
