/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import { politicaDeSeguranca } from './ferramentas/csp.ts';

export default defineConfig({
  plugins: [politicaDeSeguranca()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Every asset stays a file of its own, so the policy needs no data: fonts or scripts.
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.{ts,tsx}'],
    setupFiles: ['tests/apoio/preparo.ts'],
    restoreMocks: true,
    // Screen tests wait on rendering only; a busy machine can make that slow, never wrong.
    testTimeout: 20000,
  },
});
