// The shape of a command of the page: one function taking the application
// handle, the shared states it names and its JSON arguments, and giving a JSON
// reply or an error text. The dispatcher holds one table of them; synchronous
// commands run to completion on the thread that delivers commands, asynchronous
// ones on the application's pool, the delivering thread not waiting for them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "app/aplicacao.h"
#include "json/leitura.h"
#include "motor/win/win.h"

namespace velkora {

// A command's rejection; its text goes to the page as it is.
struct Recusa {
    std::string texto;
};

// The reply: a JSON value (null for a command without one) or a rejection.
using Resposta = motor::Resposta<vjson::Documento, Recusa>;

inline Resposta nulo() {
    return vjson::Documento(nullptr);
}

enum class Execucao { sincrona, assincrona };

using FuncaoComando = std::function<Resposta(const App&, const vjson::Valor& argumentos)>;

struct Comando {
    std::string_view nome;
    Execucao execucao;
    FuncaoComando executar;
};

// "invalid args `<chave>` for command `<comando>`: <mensagem>".
std::string argumento_invalido(std::string_view comando, std::string_view chave,
                               std::string_view mensagem);
// "command <comando> missing required key <chave>".
std::string chave_ausente(std::string_view comando, std::string_view chave);

// Reads the argument `chave` of `comando` as a T, with the JSON reader's rules
// for T; a record type brings its own `ler(vjson::Fonte&, T&)`. A missing key
// rejects the command with the missing-key text, a value that cannot be read
// with the invalid-arguments text carrying the reader's message.
template <class T>
std::optional<Recusa> ler_chave(const vjson::Valor& argumentos, std::string_view comando,
                                std::string_view chave, T& destino) {
    const auto it = argumentos.is_object() ? argumentos.find(chave) : argumentos.end();
    if (it == argumentos.end()) return Recusa{chave_ausente(comando, chave)};
    if (auto erro = vjson::ler_argumento(*it, [&destino](vjson::Fonte& fonte) {
            using vjson::ler;
            return ler(fonte, destino);
        })) {
        return Recusa{argumento_invalido(comando, chave, *erro)};
    }
    return std::nullopt;
}

// Adapts `funcao(app, estado..., argumentos)` to the table's shape, finding the
// states by their types when the command runs.
template <class... Estados, class F>
FuncaoComando com_estados(F funcao) {
    return [funcao](const App& app, const vjson::Valor& argumentos) -> Resposta {
        const auto estados = std::make_tuple(app->estado<Estados>()...);
        if ((!std::get<std::shared_ptr<Estados>>(estados) || ...)) {
            return Recusa{"estado não registrado"};
        }
        return std::apply(
            [&](const auto&... estado) { return funcao(app, *estado..., argumentos); }, estados);
    };
}

}  // namespace velkora
