import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { lerConfig } from '../base/config';
import { notificar } from '../base/notificacoes';
import { entrarMini, sairMini } from '../ponte/janela';
import { ContextoCopia, ContextoNucleo } from './contextos';
import { useLoja } from './loja';
import { NucleoCopia } from './nucleoCopia';
import { somarArquivos, somarBytes, somarPastas } from './rascunho';
import { RascunhoCopia } from './rascunhoCopia';
import { useEstado } from './useEstado';
import type { ValorCopia } from './valorCopia';

export function ProvedorCopia({ children }: { children: ReactNode }) {
  const { lerTela, irPara } = useEstado();

  const [nucleo] = useState(
    () =>
      new NucleoCopia(
        {
          lerTela,
          irPara,
          lerConfig,
          notificar: (titulo, corpo) => void notificar(titulo, corpo),
          temFoco: () => document.hasFocus(),
          entrarMini,
          sairMini,
        },
        new RascunhoCopia(lerConfig(), irPara),
      ),
  );
  useEffect(() => nucleo.ouvir(), [nucleo]);

  const rascunho = nucleo.rascunho;
  const preparo = useLoja(rascunho.loja);
  const copia = useLoja(nucleo.loja);
  const valor = useMemo<ValorCopia>(() => {
    const origens = preparo.rascunho.origens;
    return {
      ...preparo,
      ...copia,
      totalBytes: somarBytes(origens),
      totalArquivos: somarArquivos(origens),
      totalPastas: somarPastas(origens),
      emAndamento: copia.iniciando || (copia.idAtivo !== null && copia.relatorio === null),
      adicionarOrigens: rascunho.adicionarOrigens,
      removerOrigem: rascunho.removerOrigem,
      definirDestino: rascunho.definirDestino,
      ajustar: rascunho.ajustar,
      setEscolhendoDestino: rascunho.setEscolhendoDestino,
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
      editarProjeto: rascunho.editarProjeto,
      projetoDoRascunho: rascunho.projetoDoRascunho,
      retomarInterrompida: nucleo.retomarInterrompida,
    };
  }, [preparo, copia, rascunho, nucleo]);

  return (
    <ContextoNucleo.Provider value={nucleo}>
      <ContextoCopia.Provider value={valor}>{children}</ContextoCopia.Provider>
    </ContextoNucleo.Provider>
  );
}
