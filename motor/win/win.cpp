// The platform-neutral half of the layer: what each platform's calls build on
// alike, written once.
#include "motor/win/win.h"

#include <utility>

#include "motor/win/caminhos.h"
#include "motor/win/comum.h"

namespace motor {

Arquivo::Arquivo(std::intptr_t descritor, Caminho caminho, bool sem_cache)
    : descritor_(descritor), caminho_(std::move(caminho)), sem_cache_(sem_cache) {}

// The source is left with descriptor -1 and no deletion mark, so its destructor has no file to
// close or delete.
Arquivo::Arquivo(Arquivo&& outro) noexcept
    : descritor_(std::exchange(outro.descritor_, -1)),
      caminho_(std::move(outro.caminho_)),
      sem_cache_(outro.sem_cache_),
      sem_nome_(std::exchange(outro.sem_nome_, false)),
      excluir_ao_fechar_(std::exchange(outro.excluir_ao_fechar_, false)) {}

Arquivo& Arquivo::operator=(Arquivo&& outro) noexcept {
    if (this != &outro) {
        // The old file closes while its own path and deletion mark are still in place, since the
        // close uses both.
        fechar();
        descritor_ = std::exchange(outro.descritor_, -1);
        caminho_ = std::move(outro.caminho_);
        sem_cache_ = outro.sem_cache_;
        sem_nome_ = std::exchange(outro.sem_nome_, false);
        excluir_ao_fechar_ = std::exchange(outro.excluir_ao_fechar_, false);
    }
    return *this;
}

Arquivo::~Arquivo() {
    fechar();
}

ListagemPasta::ListagemPasta(ListagemPasta&& outra) noexcept
    : dir_(std::exchange(outra.dir_, nullptr)),
      pasta_(std::move(outra.pasta_)),
      erro_(std::move(outra.erro_)) {}

// Swapping hands the old open folder to `outra`, whose destructor then releases it.
ListagemPasta& ListagemPasta::operator=(ListagemPasta&& outra) noexcept {
    std::swap(dir_, outra.dir_);
    std::swap(pasta_, outra.pasta_);
    std::swap(erro_, outra.erro_);
    return *this;
}

Resposta<void> criar_pastas(const Caminho& caminho, std::uint32_t permissoes) {
    auto r = criar_pasta(caminho, permissoes);
    // Tests success, not the bool inside: an existing folder answers false and still ends here.
    if (r) return {};
    if (r.erro().ja_existe()) return arquivo_no_caminho(caminho);
    if (!falta_pasta_acima(r.erro())) return r.erro();
    const Caminho pai = pasta_pai(caminho);
    // Ends the climb where no parent is left to make.
    if (pai.empty() || pai == caminho) return r.erro();
    // For "/a/b/c" with only "/a" present, this call makes "/a/b", then the next line makes "c".
    if (auto p = criar_pastas(pai, permissoes); !p) return p.erro();
    // A folder that someone else made meanwhile counts as success here too.
    if (auto de_novo = criar_pasta(caminho, permissoes); !de_novo) return de_novo.erro();
    return {};
}

Resposta<void> apagar_arvore(const Caminho& caminho) {
    // Not following makes a link to a folder read as a link, so only the link is deleted.
    auto info = ler_informacao(caminho, Links::nao_seguir);
    if (!info) return info.erro().nao_encontrado() ? Resposta<void>() : Resposta<void>(info.erro());
    if (info->tipo != TipoEntrada::pasta) return apagar(caminho);
    auto listagem = ListagemPasta::abrir(caminho);
    if (!listagem) return listagem.erro();
    while (const auto entrada = listagem->proxima()) {
        if (auto r = apagar_arvore(juntar(caminho, entrada->nome)); !r) return r;
    }
    // The loop also ends when the listing fails part-way; the folder may then still hold entries.
    if (listagem->erro()) return *listagem->erro();
    return remover_pasta(caminho);
}

}  // namespace motor
