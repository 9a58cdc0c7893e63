// What the running instance does with a later start's hand-over.
#pragma once

#include "app/aplicacao.h"
#include "integracao/origens.h"
#include "lib/instancia_unica.h"
#include "lib/janela.h"
#include "projetos/pendente.h"

namespace velkora {

// Relative paths of the batch, joined to the folder the start ran in; a
// path ending in "." or ".." becomes the folder it names.
void resolver_relativos(LoteOrigens& lote, std::string_view pasta);

// Brings the window back once its first show has happened, then hands the
// later start's project ("executar-projeto") and sources ("adicionar-origens")
// to the page; while the page has not yet taken its pending ones they are kept
// pending instead, where the page will find them.
void tratar_segunda_instancia(Aplicacao& app, JanelaPrincipal& principal, OrigensPendentes& origens,
                              projetos::ProjetoPendente& projeto,
                              const MensagemInstancia& mensagem);

}  // namespace velkora
