// The real program started in its own temporary home, and a small HTTP client
// for its loopback transport.
#pragma once

#include <string>
#include <vector>

#include "pasta_temporaria.h"

namespace velkora::teste {

// HOME, XDG_* and APPDATA inside `raiz`, which must exist.
std::vector<std::string> ambiente_isolado(const std::string& raiz);

class Programa {
  public:
    // Starts the program with VELKORA_PONTE=127.0.0.1:0 and waits for its line.
    Programa(const std::string& raiz, std::vector<std::string> argumentos = {});
    // Another build of the program (the test program), with more environment.
    Programa(const std::string& raiz, const std::string& programa,
             const std::vector<std::string>& ambiente);
    ~Programa();
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;

    const std::string& linha() const { return linha_; }
    // Waits for the program to end by itself; its exit code.
    int aguardar_fim();
    int porta() const { return porta_; }
    const std::string& token() const { return token_; }

  private:
    void abrir(const std::string& raiz, const std::vector<std::string>& argumentos,
               const std::string& programa, const std::vector<std::string>& ambiente);

    int pid_ = -1;
    int saida_ = -1;
    std::string linha_;
    int porta_ = 0;
    std::string token_;
};

// Runs the program to its end with the same home; its exit code.
int executar_ate_o_fim(const std::string& raiz, std::vector<std::string> argumentos);

struct RespostaHttp {
    int status = 0;  // 0 when the connection closed without an answer
    std::string cabecalhos;
    std::string corpo;
};

// One request with Connection: close. `cabecalhos` are whole lines without CRLF.
RespostaHttp pedir(int porta, const std::string& metodo, const std::string& caminho,
                   const std::vector<std::string>& cabecalhos, const std::string& corpo = "");

// Sends `texto` as it stands (a request's head, perhaps without its body) and
// reads the answer up to the close. With `fim_do_envio` nothing more is sent:
// a server still waiting for a body sees its end rather than wait for it.
RespostaHttp pedir_cru(int porta, const std::string& texto, bool fim_do_envio = false);

// The usual command call: POST /invocar/<comando> with the token.
RespostaHttp invocar(const Programa& programa, const std::string& comando,
                     const std::string& argumentos = "{}");

// An open event stream; `proximo` reads until one whole event has arrived.
class Eventos {
  public:
    Eventos(const Programa& programa);
    ~Eventos();
    // "event: <nome>\ndata: <carga>" of the next event, waiting for it.
    std::pair<std::string, std::string> proximo();

  private:
    int fd_ = -1;
    std::string pendente_;
};

}  // namespace velkora::teste
