/*
 * Joins the command lists of the shell, copy, queue, project and other modules into one vector,
 * which the caller owns. Entries keep the order of the calls below and, within a module, the order
 * of its own list; names are not compared here.
 */
#include <iterator>

#include "copias/comandos.h"
#include "copias/contar_origens.h"
#include "copias/energia.h"
#include "copias/relatorio_csv.h"
#include "fila/comandos.h"
#include "integracao/comandos.h"
#include "lib/comandos_shell.h"
#include "lib/despachante.h"
#include "lib/saida.h"
#include "projetos/comandos.h"
#include "tarefas/interrompidas.h"
#include "unidades/comandos.h"

namespace velkora {

namespace {

// Takes the list by value so that its entries can be moved over instead of copied; the emptied
// list ends with the call.
void juntar(std::vector<Comando>& tabela, std::vector<Comando> comandos) {
    tabela.insert(tabela.end(), std::make_move_iterator(comandos.begin()),
                  std::make_move_iterator(comandos.end()));
}

}  // namespace

// One line per module; a module's commands come with it.
std::vector<Comando> tabela_comandos() {
    std::vector<Comando> tabela;
    juntar(tabela, comandos_shell());
    juntar(tabela, comandos_copias());
    juntar(tabela, comandos_contagem());
    juntar(tabela, comandos_relatorio_csv());
    juntar(tabela, comandos_energia());
    juntar(tabela, comandos_saida());
    juntar(tabela, comandos_fila());
    juntar(tabela, comandos_tarefas());
    juntar(tabela, comandos_unidades());
    juntar(tabela, comandos_projetos());
    juntar(tabela, comandos_integracao());
    return tabela;
}

}  // namespace velkora
