import { useEffect, useState } from 'react';
import { observarMaximizada } from '../ponte/janela';

export function useMaximizada(): boolean {
  const [maximizada, setMaximizada] = useState(false);
  useEffect(() => observarMaximizada(setMaximizada), []);
  return maximizada;
}
