/*
 * Answers a dialog from a file of queued lines: it logs the request, takes the first non-empty
 * line off the queue and parses it as the reply. Without the environment variable, nothing is
 * logged and the answer is null.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json/escrita.h"
#include "shell/teste/ganchos.h"

namespace velkora::teste {

Resposta dialogo_da_fila(std::string_view comando, const vjson::Valor& argumentos) {
    const char* arquivo = std::getenv(std::string(VARIAVEL_DIALOGOS).c_str());
    if (arquivo == nullptr) return nulo();
    {
        vjson::Documento pedido = vjson::Documento::object();
        pedido["dialogo"] = std::string(comando);
        pedido["argumentos"] = vjson::Documento(argumentos);
        std::ofstream(std::string(arquivo) + ".pedidos", std::ios::app)
            << vjson::escrever(pedido, vjson::Forma::compacta) << '\n';
    }
    std::vector<std::string> linhas;
    {
        std::ifstream entrada(arquivo);
        for (std::string linha; std::getline(entrada, linha);) {
            if (!linha.empty()) linhas.push_back(linha);
        }
    }
    if (linhas.empty()) return nulo();
    {
        // The queue is rewritten before its first line is parsed, so an invalid answer is used up
        // too. Of three queued lines, the last two remain.
        std::ofstream saida(arquivo, std::ios::trunc);
        for (std::size_t i = 1; i < linhas.size(); ++i)
            saida << linhas[i] << '\n';
    }
    vjson::Documento resposta;
    if (auto erro = vjson::ler_documento(linhas.front(), resposta)) {
        return Recusa{"resposta de diálogo inválida: " + *erro};
    }
    return resposta;
}

}  // namespace velkora::teste
