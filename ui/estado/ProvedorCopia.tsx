import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import { lerConfig } from '../base/config';
import { notificar } from '../base/notificacoes';
import { entrarMini, sairMini } from '../ponte/janela';
import { ContextoCopia, ContextoNucleo } from './contextos';
import { NucleoCopia } from './nucleoCopia';
import { somarArquivos, somarBytes, somarPastas } from './rascunho';
import { useEstado } from './useEstado';
import type { ValorCopia } from './valorCopia';

export function ProvedorCopia({ children }: { children: ReactNode }) {
  const { tela, irPara } = useEstado();
  const irParaAtual = useRef(irPara);
  useLayoutEffect(() => {
    irParaAtual.current = irPara;
  }, [irPara]);

  const [nucleo] = useState(
    () =>
      new NucleoCopia(
        {
          irPara: (destino) => irParaAtual.current(destino),
          lerConfig,
          notificar: (titulo, corpo) => void notificar(titulo, corpo),
          temFoco: () => document.hasFocus(),
          entrarMini,
          sairMini,
        },
        tela,
      ),
  );
  useLayoutEffect(() => nucleo.definirTela(tela), [nucleo, tela]);
  useEffect(() => nucleo.ouvir(), [nucleo]);

  const estado = useSyncExternalStore(nucleo.assinar, nucleo.ler);
  const valor = useMemo<ValorCopia>(() => {
    const origens = estado.rascunho.origens;
    return {
      ...estado,
      totalBytes: somarBytes(origens),
      totalArquivos: somarArquivos(origens),
      totalPastas: somarPastas(origens),
      emAndamento: estado.iniciando || (estado.idAtivo !== null && estado.relatorio === null),
      adicionarOrigens: nucleo.adicionarOrigens,
      removerOrigem: nucleo.removerOrigem,
      definirDestino: nucleo.definirDestino,
      ajustar: nucleo.ajustar,
      setEscolhendoDestino: nucleo.setEscolhendoDestino,
      setAoConcluir: nucleo.setAoConcluir,
      iniciar: nucleo.iniciar,
      adicionarNaFila: nucleo.adicionarNaFila,
      pausar: nucleo.pausar,
      retomar: nucleo.retomar,
      cancelar: nucleo.cancelar,
      resolver: nucleo.resolver,
      tentarNovamente: nucleo.tentarNovamente,
      encerrar: nucleo.encerrar,
      alternarMini: nucleo.alternarMini,
      executarProjeto: nucleo.executarProjeto,
      editarProjeto: nucleo.editarProjeto,
      projetoDoRascunho: nucleo.projetoDoRascunho,
      retomarInterrompida: nucleo.retomarInterrompida,
    };
  }, [estado, nucleo]);

  return (
    <ContextoNucleo.Provider value={nucleo}>
      <ContextoCopia.Provider value={valor}>{children}</ContextoCopia.Provider>
    </ContextoNucleo.Provider>
  );
}
