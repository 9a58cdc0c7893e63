#include "lib/comandos_shell.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "integracao/origens.h"
#include "lib/janela.h"
#include "motor/win/erros.h"

namespace velkora {

namespace {

Resposta janela_pronta(const App&, JanelaPrincipal& principal, const vjson::Valor&) {
    mostrar_janela_inicial(principal);
    return nulo();
}

Resposta comando_alternar_janela(const App& app, JanelaPrincipal& principal, const vjson::Valor&) {
    alternar_janela(*app, principal);
    return nulo();
}

Resposta tomar_origens_pendentes(const App&, OrigensPendentes& pendentes, const vjson::Valor&) {
    std::string lista = "[";
    for (const auto& lote : pendentes.tomar()) {
        if (lista.size() > 1) lista += ",";
        escrever_lote_origens(lista, lote);
    }
    lista += "]";
    return vjson::Documento::parse(lista);
}

// The folder and its missing parents; 0, or the errno of the first failure.
// Something other than a folder already at the path keeps its EEXIST.
int criar_com_pais(const std::filesystem::path& caminho) {
    if (caminho.empty()) return ENOENT;
    if (mkdir(caminho.c_str(), 0777) == 0) return 0;
    int erro = errno;
    if (erro == ENOENT && caminho.has_parent_path() && caminho.parent_path() != caminho) {
        if (int pai = criar_com_pais(caminho.parent_path()); pai != 0) return pai;
        if (mkdir(caminho.c_str(), 0777) == 0) return 0;
        erro = errno;
    }
    struct stat st {};
    if (erro == EEXIST && stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    return erro;
}

}  // namespace

Resposta criar_pasta(const App&, const vjson::Valor& argumentos) {
    std::string caminho;
    if (auto recusa = ler_chave(argumentos, "criar_pasta", "caminho", caminho)) return *recusa;
    const int erro = criar_com_pais(caminho);
    if (erro == 0) return nulo();
    if (erro == EACCES || erro == EPERM) return Recusa{"acesso negado"};
    return Recusa{motor::mensagem_sistema(erro)};
}

std::vector<Comando> comandos_shell() {
    return {
        {"alternar_janela", Execucao::sincrona,
         com_estados<JanelaPrincipal>(comando_alternar_janela)},
        {"criar_pasta", Execucao::sincrona, criar_pasta},
        {"janela_pronta", Execucao::sincrona, com_estados<JanelaPrincipal>(janela_pronta)},
        {"tomar_origens_pendentes", Execucao::sincrona,
         com_estados<OrigensPendentes>(tomar_origens_pendentes)},
    };
}

}  // namespace velkora
