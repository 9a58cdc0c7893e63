/*
 * Holds three lists of test rules (failures, byte flips, actions) in one process-wide state behind
 * a mutex. Tests fill the lists through falhar, inverter_byte and antes_de. The layer then asks
 * consultar and byte_a_inverter, which match a call by path suffix and advance the counters kept
 * in the rules. Nothing is removed when a rule fires; limpar alone empties the lists and turns the
 * fast exit back on.
 */
#include "motor/win/injecao.h"

#ifdef VELKORA_INJECAO

#include <atomic>
#include <mutex>
#include <vector>

namespace motor::injecao {
namespace {

struct Regra {
    Falha falha;
    std::uint64_t vistas = 0;
};

struct Inversao {
    std::string sufixo;
    std::uint64_t enesima = 0;
    std::size_t posicao = 0;
    std::uint64_t vistas = 0;
};

struct Acao {
    std::string operacao;
    std::string sufixo;
    std::uint64_t enesima = 0;
    std::function<void()> acao;
    std::uint64_t vistas = 0;
};

struct Estado {
    std::mutex mutex;
    std::vector<Regra> regras;
    std::vector<Inversao> inversoes;
    std::vector<Acao> acoes;
    // Lets calls skip the mutex while no test has set anything.
    std::atomic<bool> ativo{false};
};

// Built on the first call, which C++ makes happen once even when several threads arrive together.
Estado& estado() {
    static Estado e;
    return e;
}

// On Windows a rule's "/" also matches the system's "\", so that one rule
// serves the paths of both platforms.
bool mesmo_caractere(char a, char b) {
#ifdef _WIN32
    if (a == '\\') a = '/';
    if (b == '\\') b = '/';
#endif
    return a == b;
}

// An empty suffix passes the size check and skips the loop, so it matches any path.
bool termina_com(std::string_view texto, std::string_view sufixo) {
    if (texto.size() < sufixo.size()) return false;
    const std::string_view fim = texto.substr(texto.size() - sufixo.size());
    for (std::size_t i = 0; i < fim.size(); ++i)
        if (!mesmo_caractere(fim[i], sufixo[i])) return false;
    return true;
}

}  // namespace

void falhar(Falha falha) {
    auto& e = estado();
    std::lock_guard trava(e.mutex);
    // The count starts at zero here, so calls made before the rule was added do not bring it
    // closer to firing.
    e.regras.push_back({std::move(falha)});
    e.ativo = true;
}

void inverter_byte(std::string sufixo, std::uint64_t enesima, std::size_t posicao) {
    auto& e = estado();
    std::lock_guard trava(e.mutex);
    e.inversoes.push_back({std::move(sufixo), enesima, posicao});
    e.ativo = true;
}

void antes_de(std::string operacao, std::string sufixo, std::uint64_t enesima,
              std::function<void()> acao) {
    auto& e = estado();
    std::lock_guard trava(e.mutex);
    e.acoes.push_back({std::move(operacao), std::move(sufixo), enesima, std::move(acao)});
    e.ativo = true;
}

void limpar() {
    auto& e = estado();
    std::lock_guard trava(e.mutex);
    e.regras.clear();
    e.inversoes.clear();
    e.acoes.clear();
    e.ativo = false;
}

ErroWindows erro_de(Erro erro) {
    return ErroWindows{codigo_de(erro)};
}

std::optional<Erro> consultar(std::string_view operacao, std::string_view caminho) {
    auto& e = estado();
    if (!e.ativo) return std::nullopt;
    std::vector<std::function<void()>> a_fazer;
    std::optional<Erro> resposta;
    {
        std::lock_guard trava(e.mutex);
        for (auto& r : e.regras) {
            if (r.falha.operacao != operacao || !termina_com(caminho, r.falha.sufixo)) continue;
            ++r.vistas;
            // With enesima 2, the first match passes and the second fails; the third fails only
            // under dali_em_diante.
            const bool dispara =
                r.falha.dali_em_diante ? r.vistas >= r.falha.enesima : r.vistas == r.falha.enesima;
            // The earliest added rule that fires decides the error, but the loop goes on so that
            // later rules still count this call.
            if (dispara && !resposta) resposta = r.falha.erro;
        }
        for (auto& a : e.acoes) {
            if (a.operacao != operacao || !termina_com(caminho, a.sufixo)) continue;
            // Equality holds for one count only, so the function moved out here is not taken
            // again.
            if (++a.vistas == a.enesima) a_fazer.push_back(std::move(a.acao));
        }
    }
    // Outside the lock: an action may go through the layer itself.
    for (auto& acao : a_fazer)
        acao();
    // The actions have run by now even when a failure is returned.
    return resposta;
}

std::optional<std::size_t> byte_a_inverter(std::string_view caminho) {
    auto& e = estado();
    if (!e.ativo) return std::nullopt;
    std::lock_guard trava(e.mutex);
    std::optional<std::size_t> resposta;
    for (auto& i : e.inversoes) {
        if (!termina_com(caminho, i.sufixo)) continue;
        // The count advances even when an earlier entry has already supplied the answer.
        if (++i.vistas == i.enesima && !resposta) resposta = i.posicao;
    }
    return resposta;
}

}  // namespace motor::injecao

#endif
