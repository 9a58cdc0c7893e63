// Windows paths: the extended-length forms \\?\ and \\?\UNC\, in which every
// file-system call of the engine is made, and the forms a user reads.
#include "motor/win/caminhos.h"

#include <windows.h>

#include "motor/win/erros.h"
#include "motor/win/win.h"
#include "motor/win/win32/falhas.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

constexpr std::string_view LONGO = R"(\\?\)";
constexpr std::string_view LONGO_UNC = R"(\\?\UNC\)";

// In the \\?\ forms only "\" separates ("/" is a name character there).
bool separador(char c, bool literal) {
    return c == '\\' || (!literal && c == '/');
}

// The length of the prefix and root that no parent climbs above: \\?\C:\,
// \\?\UNC\srv\pub\, \\?\Volume{…}\, C:\, \\srv\pub\, C:, "\" or nothing.
std::size_t tamanho_raiz(std::string_view c) {
    const bool literal = c.starts_with(LONGO);
    const auto ate_separador = [&](std::size_t de, int quantos) {
        std::size_t i = de;
        for (int k = 0; k < quantos; ++k) {
            while (i < c.size() && !separador(c[i], literal))
                ++i;
            if (i < c.size()) ++i;
        }
        return i;
    };
    if (c.starts_with(LONGO_UNC)) return ate_separador(LONGO_UNC.size(), 2);
    if (literal) {
        const std::string_view resto = c.substr(LONGO.size());
        if (resto.size() >= 2 && resto[1] == ':') {
            return LONGO.size() + (resto.size() >= 3 && resto[2] == '\\' ? 3 : 2);
        }
        return ate_separador(LONGO.size(), 1);
    }
    if (c.size() >= 2 && separador(c[0], false) && separador(c[1], false)) {
        return ate_separador(2, 2);
    }
    if (c.size() >= 2 && c[1] == ':') return c.size() >= 3 && separador(c[2], false) ? 3 : 2;
    if (!c.empty() && separador(c[0], false)) return 1;
    return 0;
}

// The end of the path without trailing separators, never inside the root.
std::size_t fim_sem_separadores(std::string_view c, std::size_t raiz) {
    const bool literal = c.starts_with(LONGO);
    std::size_t fim = c.size();
    while (fim > raiz && separador(c[fim - 1], literal))
        --fim;
    return fim;
}

}  // namespace

Resposta<Caminho, ErroCaminho> caminho_longo(const Caminho& caminho) {
    if (caminho.starts_with(LONGO)) return caminho;
    if (caminho.empty()) return ErroCaminho{"cannot make an empty path absolute"};
    if (auto e = win32::injetado("pasta_atual", "")) {
        return ErroCaminho{mensagem_sistema(e->codigo)};
    }
    const std::wstring largo = win32::para_utf16(caminho);
    std::wstring absoluto(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(largo.c_str(), static_cast<DWORD>(absoluto.size()),
                                           absoluto.data(), nullptr);
        if (n == 0) return ErroCaminho{mensagem_sistema(static_cast<int>(::GetLastError()))};
        if (n < absoluto.size()) {
            absoluto.resize(n);
            break;
        }
        absoluto.resize(n);
    }
    std::wstring longo;
    if (absoluto.starts_with(LR"(\\)")) {
        longo = LR"(\\?\UNC\)" + absoluto.substr(2);
    } else {
        longo = LR"(\\?\)" + absoluto;
    }
    while (longo.size() >= 8 && longo.back() == L'\\' && longo[longo.size() - 2] != L':')
        longo.pop_back();
    return win32::de_utf16(longo);
}

// A long form is made by GetFullPathNameW, which has already resolved every "."
// and "..": only a path already given in the \\?\ form can still end in one,
// and there the system itself takes "." and ".." as names.
Resposta<Caminho> sem_ponto_final(const Caminho& caminho) {
    return caminho;
}

std::string caminho_exibicao(const Caminho& caminho) {
    std::string texto = win32::utf8_exibicao(win32::para_utf16(caminho));
    if (texto.starts_with(LONGO_UNC)) return R"(\\)" + texto.substr(LONGO_UNC.size());
    if (texto.starts_with(LONGO)) return texto.substr(LONGO.size());
    return texto;
}

Caminho pasta_pai(const Caminho& caminho) {
    const std::string_view c = caminho;
    const bool literal = c.starts_with(LONGO);
    const std::size_t raiz = tamanho_raiz(c);
    const std::size_t fim = fim_sem_separadores(c, raiz);
    if (fim <= raiz) return {};
    std::size_t barra = fim;
    while (barra > raiz && !separador(c[barra - 1], literal))
        --barra;
    if (barra <= raiz) return Caminho(c.substr(0, raiz));
    return Caminho(c.substr(0, fim_sem_separadores(c.substr(0, barra), raiz)));
}

std::string nome_final(const Caminho& caminho) {
    const std::string_view c = caminho;
    const bool literal = c.starts_with(LONGO);
    const std::size_t raiz = tamanho_raiz(c);
    const std::size_t fim = fim_sem_separadores(c, raiz);
    std::size_t inicio = fim;
    while (inicio > raiz && !separador(c[inicio - 1], literal))
        --inicio;
    return std::string(c.substr(inicio, fim - inicio));
}

Caminho pasta_acima(const Caminho& caminho) {
    return pasta_pai(caminho);
}

Caminho juntar(const Caminho& pasta, std::string_view nome) {
    if (pasta.empty()) return Caminho(nome);
    Caminho r = pasta;
    if (!separador(r.back(), r.starts_with(LONGO))) r += '\\';
    r += nome;
    return r;
}

}  // namespace motor
