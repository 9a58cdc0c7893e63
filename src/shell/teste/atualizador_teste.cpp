// The test program's updater: the program's own, with its server, key,
// trusted authority and install folder taken from the environment when given.
#include <cstdlib>

#include "shell/teste/ganchos.h"

namespace velkora::teste {

namespace {

void trocar(std::string& campo, const char* variavel) {
    if (const char* valor = std::getenv(variavel)) campo = valor;
}

}  // namespace

std::shared_ptr<ServicoAtualizador> servico_atualizador_teste(const Contexto& contexto) {
    atualizador::Configuracao c = configuracao_atualizador(contexto);
    trocar(c.endpoint, "VELKORA_ATUALIZACAO_ENDERECO");
    trocar(c.chave_publica, "VELKORA_ATUALIZACAO_CHAVE");
    trocar(c.ca, "VELKORA_ATUALIZACAO_CA");
    const char* raiz = std::getenv("VELKORA_ATUALIZACAO_RAIZ");
    if (raiz == nullptr) return std::make_shared<ServicoAtualizador>(c, raiz_do_programa_atual);
    return std::make_shared<ServicoAtualizador>(
        c,
        [pasta = std::string(
             raiz)]() -> motor::Resposta<ServicoAtualizador::RaizInstalacao, std::string> {
            return ServicoAtualizador::RaizInstalacao{pasta};
        });
}

}  // namespace velkora::teste
