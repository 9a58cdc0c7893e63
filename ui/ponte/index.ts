// The bridge's public face: the program's commands and events, its window and shell
// services, the records they carry, and whether the page runs inside the program at all.
// Only ponte/ knows the transports behind them.

export * from './comandos';
export * from './janela';
export * from './servicos';
export * from './tipos';
export { noAplicativo } from './transporte';
