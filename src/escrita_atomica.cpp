#include "escrita_atomica.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "motor/win/caminhos.h"
#include "motor/win/win.h"

namespace {

std::atomic<unsigned> contador{0};

// Windows refuses a rename over a file another rename is replacing at that
// moment; the process's own writers of one file take turns at it instead.
std::mutex renomeando;

// The form the system's calls take: on Windows the long form, so that a path
// past the old 260-character limit still works. A path that has none is used
// as given, and its own call says why it fails.
std::string forma_longa(const std::string& caminho) {
    auto longo = motor::caminho_longo(caminho);
    return longo ? std::move(*longo) : caminho;
}

// The folder part, as the layer takes it.
std::string pasta_de(const std::string& caminho) {
    const auto pasta = motor::pasta_pai(caminho);
    return pasta.empty() ? std::string(".") : pasta;
}

// ".<name>.<pid>-<n>.tmp", its name part cut so that the whole fits in one
// name of the file system (255 bytes), at a character's boundary.
std::string nome_temporario(std::string_view nome, unsigned n) {
    constexpr std::size_t MAXIMO = 255;
    const std::string sufixo =
        "." + std::to_string(motor::id_processo()) + "-" + std::to_string(n) + ".tmp";
    std::size_t tamanho = std::min(nome.size(), MAXIMO - 1 - sufixo.size());
    while (tamanho > 0 && tamanho < nome.size() &&
           (static_cast<unsigned char>(nome[tamanho]) & 0xC0) == 0x80)
        --tamanho;
    return "." + std::string(nome.substr(0, tamanho)) + sufixo;
}

// A flushed file beside `caminho` holding `conteudo`; its path goes to
// `temporario`. Nothing is left behind on failure.
std::optional<motor::ErroWindows> gravar_temporario(const std::string& caminho,
                                                    std::string_view conteudo,
                                                    std::uint32_t permissoes,
                                                    std::string& temporario) {
    const auto pasta = pasta_de(caminho);
    const auto nome = motor::nome_final(caminho);
    // A hidden name of our own beside the target; creating it new makes it
    // ours alone, and a leftover of an earlier process only costs another try.
    for (int tentativa = 0;; ++tentativa) {
        temporario = motor::juntar(pasta, nome_temporario(nome, contador.fetch_add(1)));
        auto arquivo = motor::Arquivo::abrir(temporario, {.ler = false,
                                                          .escrever = true,
                                                          .criacao = motor::Criacao::novo,
                                                          .permissoes = permissoes});
        if (!arquivo) {
            if (!arquivo.erro().ja_existe() || tentativa == 100) return arquivo.erro();
            continue;
        }
        auto escrito = arquivo->escrever_tudo(
            reinterpret_cast<const std::uint8_t*>(conteudo.data()), conteudo.size());
        if (escrito) escrito = arquivo->sincronizar();
        if (escrito) return std::nullopt;
        arquivo->marcar_exclusao();
        return escrito.erro();
    }
}

}  // namespace

bool eh_temporario_atomico(std::string_view nome) {
    constexpr std::string_view SUFIXO = ".tmp";
    if (!nome.starts_with('.') || !nome.ends_with(SUFIXO)) return false;
    nome.remove_suffix(SUFIXO.size());
    const auto digitos = [](std::string_view parte) {
        return !parte.empty() &&
               std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto hifen = nome.rfind('-');
    if (hifen == std::string_view::npos || !digitos(nome.substr(hifen + 1))) return false;
    const auto ponto = nome.rfind('.', hifen);
    return ponto != std::string_view::npos && ponto > 0 &&
           digitos(nome.substr(ponto + 1, hifen - ponto - 1));
}

std::optional<std::string> escrever_atomico(const std::string& destino, std::string_view conteudo,
                                            std::uint32_t permissoes) {
    const std::string caminho = forma_longa(destino);
    std::string temporario;
    auto erro = gravar_temporario(caminho, conteudo, permissoes, temporario);
    if (!erro) {
        std::lock_guard vez(renomeando);
        if (auto r = motor::renomear_substituindo(temporario, caminho); !r) {
            erro = r.erro();
            (void)motor::apagar(temporario);
        }
    }
    if (!erro) {
        if (auto r = motor::sincronizar_pasta(pasta_de(caminho)); !r) erro = r.erro();
    }
    if (erro) return motor::texto_erro_windows(*erro);
    return std::nullopt;
}

std::optional<motor::ErroWindows> criar_atomico(const std::string& destino,
                                                std::string_view conteudo) {
    const std::string caminho = forma_longa(destino);
    std::string temporario;
    if (auto erro = gravar_temporario(caminho, conteudo, 0600, temporario)) return erro;
    if (auto r = motor::renomear_sem_substituir(temporario, caminho); !r) {
        (void)motor::apagar(temporario);
        return r.erro();
    }
    if (auto r = motor::sincronizar_pasta(pasta_de(caminho)); !r) return r.erro();
    return std::nullopt;
}
