/*
 * Turns project ids into paths and moves records between memory and their JSON files. An id given
 * by a caller is checked before it becomes part of a path; the text is then read whole or handed
 * to an atomic write. New records get their id here, from the clock. A failed step comes back as
 * an error worded for the page, except that the listing passes over single files it cannot read.
 */
#include "projetos/loja.h"

#include <algorithm>
#include <memory>

#include "arquivo_texto.h"
#include "escrita_atomica.h"
#include "motor/win/erros.h"
#include "motor/win/texto.h"
#include "motor/win/win.h"
#include "pasta_dados.h"

namespace velkora::projetos {

namespace {

// Nanoseconds since 1970 can pass 64 bits for a FILETIME near its end.
__extension__ typedef unsigned __int128 Contagem;

// A FILETIME counts ticks of 100 ns, so one tick after 1970 gives 100. The cast must come before
// the multiplication, or the product would be computed in 64 bits.
Contagem contagem(std::int64_t filetime) {
    if (filetime <= FILETIME_1970) return 0;
    return static_cast<Contagem>(filetime - FILETIME_1970) * 100;
}

// The remainders come out lowest digit first, hence the reversal: 100 gives 28 (s), then 2, and so
// "p2s". Zero skips the loop and gives "p".
std::string id_de(Contagem n) {
    static constexpr char DIGITOS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string digitos;
    for (; n != 0; n /= 36)
        digitos.push_back(DIGITOS[static_cast<unsigned>(n % 36)]);
    std::reverse(digitos.begin(), digitos.end());
    return "p" + digitos;
}

bool extensao_json(std::string_view nome) {
    const auto ponto = nome.rfind('.');
    // A dot at the very start marks no extension: ".json" is refused, while "a.JSON" passes.
    if (ponto == std::string_view::npos || ponto == 0) return false;
    const auto ext = nome.substr(ponto + 1);
    // The length test must come first, since std::equal reads as many characters of "json" as ext
    // holds.
    return ext.size() == 4 && std::equal(ext.begin(), ext.end(), "json", [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

std::string caminho_em(const std::string& pasta, std::string_view id) {
    return pasta + "/" + std::string(id) + ".json";
}

}  // namespace

bool id_valido(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

Resultado<std::string> pasta_projetos() {
    auto pasta = pasta_dados("projetos");
    if (pasta.caminho) return std::move(*pasta.caminho);
    // With no folder name to report, the error stands alone.
    if (pasta.pedida.empty()) return ErroProjeto{std::move(pasta.erro)};
    return ErroProjeto{"não foi possível criar " + pasta.pedida + ": " + pasta.erro};
}

Resultado<std::string> caminho_projeto(std::string_view id) {
    if (!id_valido(id)) return ErroProjeto{std::string(ID_INVALIDO)};
    auto pasta = pasta_projetos();
    if (!pasta) return pasta.erro();
    return caminho_em(*pasta, id);
}

Resultado<Projeto> carregar_projeto(std::string_view id) {
    auto caminho = caminho_projeto(id);
    if (!caminho) return caminho.erro();
    std::string texto;
    if (auto erro = ler_arquivo_utf8(*caminho, texto)) return ErroProjeto{std::move(*erro)};
    auto projeto = ler_projeto_json(texto);
    if (!projeto) return ErroProjeto{"projeto corrompido: " + projeto.erro().texto};
    return projeto;
}

Resultado<void> gravar_projeto(const Projeto& projeto) {
    const auto texto = escrever_projeto_json(projeto);
    auto caminho = caminho_projeto(projeto.id);
    if (!caminho) return caminho.erro();
    if (auto erro = escrever_atomico(*caminho, texto)) return ErroProjeto{std::move(*erro)};
    return {};
}

Resultado<void> gravar_projeto_novo(Projeto& projeto, std::int64_t agora) {
    auto pasta = pasta_projetos();
    if (!pasta) return pasta.erro();
    // Two saves within one tick of the clock, or a file brought in under an id
    // of ours, would otherwise share a name.
    const auto anterior = std::move(projeto.id);
    // Only a taken name goes round again. Adding 100 keeps n rising even when the clock stands
    // still or runs behind: after 100 ("p2s") comes at least 200 ("p5k"). The text is built anew
    // each time because the record's id has changed.
    for (Contagem n = contagem(agora);; n = std::max(n + 100, contagem(filetime_agora()))) {
        projeto.id = id_de(n);
        const auto erro =
            criar_atomico(caminho_em(*pasta, projeto.id), escrever_projeto_json(projeto));
        if (!erro) return {};
        if (!erro->ja_existe()) {
            // The caller's record must not keep an id that was never written.
            projeto.id = anterior;
            return ErroProjeto{motor::texto_erro_windows(*erro)};
        }
    }
}

std::string id_projeto(std::int64_t agora) {
    return id_de(contagem(agora));
}

void ordenar_por_nome(std::vector<Projeto>& projetos) {
    std::vector<std::pair<std::string, Projeto>> chaves;
    chaves.reserve(projetos.size());
    // The key is built from p.nome before emplace_back moves the record out; std::move itself is
    // only a cast.
    for (auto& p : projetos)
        chaves.emplace_back(motor::minusculas_utf8(p.nome), std::move(p));
    // std::string compares its bytes as unsigned char: the code-point order.
    std::stable_sort(chaves.begin(), chaves.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < chaves.size(); ++i)
        projetos[i] = std::move(chaves[i].second);
}

Resultado<std::vector<Projeto>> listar_projetos() {
    auto pasta = pasta_projetos();
    if (!pasta) return pasta.erro();
    auto listagem = motor::ListagemPasta::abrir(*pasta);
    if (!listagem) return ErroProjeto{motor::texto_erro_windows(listagem.erro())};
    std::vector<Projeto> projetos;
    while (const auto entrada = listagem->proxima()) {
        const std::string_view nome = entrada->nome;
        if (!extensao_json(nome)) continue;
        std::string texto;
        // A true result is an error; one unreadable file must not hide the other projects.
        if (ler_arquivo_utf8(*pasta + "/" + std::string(nome), texto)) continue;
        auto projeto = ler_projeto_json(texto);
        if (projeto) projetos.push_back(std::move(*projeto));
    }
    ordenar_por_nome(projetos);
    return projetos;
}

}  // namespace velkora::projetos
