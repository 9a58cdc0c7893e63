import { createContext } from 'react';
import type { Camada } from './camadas';

// The layer the component sits in, so that a layer opened inside it stacks above it.
export const ContextoCamada = createContext<Camada | null>(null);
