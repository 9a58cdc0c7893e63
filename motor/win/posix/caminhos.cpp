/*
 * Works on Linux paths as byte strings, mostly by cutting and joining at "/" without asking the
 * file system. Two functions do ask it: making a path absolute needs the current folder, and a
 * path ending in "." or ".." is resolved on disk. Repeated and trailing slashes are tolerated when
 * a path is split, and an empty result means there is no parent or no name.
 */
#include "motor/win/caminhos.h"

#include <unicode/utf8.h>

#include "motor/win/erros.h"
#include "motor/win/win.h"

namespace motor {
namespace {

// Appends the components of `caminho`, dropping "." and empty ones.
void acrescentar_componentes(std::string& destino, std::string_view caminho) {
    std::size_t inicio = 0;
    while (inicio <= caminho.size()) {
        std::size_t fim = caminho.find('/', inicio);
        if (fim == std::string_view::npos) fim = caminho.size();
        const std::string_view componente = caminho.substr(inicio, fim - inicio);
        if (!componente.empty() && componente != ".") {
            destino += '/';
            destino += componente;
        }
        inicio = fim + 1;
    }
}

}  // namespace

// ".." is kept, because after a symbolic link it need not lead back to the folder written before
// it. From "/home/u", "./a//../b" becomes "/home/u/a/../b".
Resposta<Caminho, ErroCaminho> caminho_longo(const Caminho& caminho) {
    if (caminho.empty()) return ErroCaminho{"cannot make an empty path absolute"};
    Caminho longo;
    if (caminho.front() != '/') {
        auto atual = pasta_atual();
        if (!atual) return ErroCaminho{mensagem_sistema(atual.erro().codigo)};
        acrescentar_componentes(longo, *atual);
    }
    acrescentar_componentes(longo, caminho);
    if (longo.empty()) return Caminho(1, '/');
    return longo;
}

Resposta<Caminho> sem_ponto_final(const Caminho& caminho) {
    const std::string nome = nome_final(caminho);
    if (nome != "." && nome != "..") return caminho;
    return caminho_real(caminho);
}

// For display only: each ill-formed UTF-8 sequence becomes one substitute, so different paths can
// give the same text.
std::string caminho_exibicao(const Caminho& caminho) {
    static constexpr std::string_view SUBSTITUTO = "\xEF\xBF\xBD";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(caminho.data());
    const auto tamanho = static_cast<std::int32_t>(caminho.size());
    std::string texto;
    texto.reserve(caminho.size());
    std::int32_t i = 0;
    while (i < tamanho) {
        const std::int32_t inicio = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, tamanho, c);
        if (c < 0) {
            texto += SUBSTITUTO;
        } else {
            texto.append(caminho, static_cast<std::size_t>(inicio),
                         static_cast<std::size_t>(i - inicio));
        }
    }
    return texto;
}

// In "/a/b//", fim is 3, barra 2 and antes 1, which gives "/a". "/a" gives "/", while "a" and "/"
// give an empty path.
Caminho pasta_pai(const Caminho& caminho) {
    const std::size_t fim = caminho.find_last_not_of('/');
    if (fim == Caminho::npos) return {};
    const std::size_t barra = caminho.rfind('/', fim);
    if (barra == Caminho::npos) return {};
    const std::size_t antes = caminho.find_last_not_of('/', barra);
    if (antes == Caminho::npos) return "/";
    return caminho.substr(0, antes + 1);
}

std::string nome_final(const Caminho& caminho) {
    const std::size_t fim = caminho.find_last_not_of('/');
    if (fim == Caminho::npos) return {};
    const std::size_t barra = caminho.rfind('/', fim);
    const std::size_t inicio = barra == Caminho::npos ? 0 : barra + 1;
    return caminho.substr(inicio, fim + 1 - inicio);
}

Caminho juntar(const Caminho& pasta, std::string_view nome) {
    if (pasta.empty()) return Caminho(nome);
    Caminho r = pasta;
    if (r.back() != '/') r += '/';
    r += nome;
    return r;
}

// Appends ".." instead of cutting the last name, so the system follows a link there first.
Caminho pasta_acima(const Caminho& caminho) {
    return juntar(caminho, "..");
}

}  // namespace motor
