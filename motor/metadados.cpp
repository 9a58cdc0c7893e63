/*
 * Carries out the file-system steps around a copy: looking at a name, building a free one,
 * carrying permissions and times, renaming into place and clearing leftovers. The functions share
 * no state, and a system failure comes back in the return value for the caller to act on.
 */
#include "motor/metadados.h"

#include <utility>

#include "motor/win/caminhos.h"

namespace motor {
namespace {

// Stem and extension by the usual rules: ".." and names whose only "." leads
// are all stem; otherwise the split is at the last "." (the extension may be
// empty, as in "a.").
std::pair<std::string, std::optional<std::string>> dividir_nome(const std::string& nome) {
    const std::size_t ponto = nome.rfind('.');
    if (nome == ".." || ponto == std::string::npos || ponto == 0) return {nome, std::nullopt};
    return {nome.substr(0, ponto), nome.substr(ponto + 1)};
}

std::string erro_permissoes(const char* acao, const ErroWindows& erro) {
    return std::string("não foi possível ") + acao + " as permissões (erro " +
           std::to_string(erro.codigo) + ")";
}

// Opened, so that its lock can be asked for: for reading, or for writing when
// the file only lets its owner write.
std::optional<Arquivo> abrir_para_travar(const Caminho& caminho) {
    auto leitura = Arquivo::abrir(caminho, {.nao_bloquear = true});
    if (leitura) return std::move(*leitura);
    auto escrita = Arquivo::abrir(caminho, {.ler = false, .escrever = true, .nao_bloquear = true});
    if (escrita) return std::move(*escrita);
    return std::nullopt;
}

}  // namespace

std::optional<AtributosDestino> atributos_destino(const Caminho& caminho) {
    auto info = ler_informacao(caminho, Links::nao_seguir);
    if (!info) return std::nullopt;
    return AtributosDestino{info->tamanho, info->escrita, info->atributos};
}

Caminho nome_livre(const Caminho& destino) {
    const Caminho pasta = pasta_pai(destino);
    const auto [haste, extensao] = dividir_nome(nome_final(destino));
    // The dot belongs to this part, so an empty extension keeps it and a missing one adds none.
    const std::string parte_extensao = extensao ? "." + *extensao : std::string();
    // Each candidate is built from the original name, not from the last try. A name that already
    // has a number gets another: "a (2).txt" leads to "a (2) (2).txt".
    for (std::uint64_t n = 2;; ++n) {
        Caminho candidato = juntar(pasta, haste + " (" + std::to_string(n) + ")" + parte_extensao);
        if (!atributos_destino(candidato)) return candidato;
    }
}

std::uint32_t permissoes_novas(const Informacao& origem) {
    // The mask drops the set-user-ID, set-group-ID and sticky bits: 04755 becomes 0755.
    return origem.modo & 0777;
}

Resposta<void, std::string> transferir_permissoes(const Arquivo& origem, Arquivo& destino) {
    // Reading comes first, so a failed read leaves the destination as it was.
    auto permissoes = origem.ler_permissoes();
    if (!permissoes) return erro_permissoes("ler", permissoes.erro());
    if (auto g = destino.gravar_permissoes(*permissoes); !g)
        return erro_permissoes("gravar", g.erro());
    return {};
}

Resposta<void> aplicar_datas_e_atributos(Arquivo& arquivo, FileTime acesso, FileTime escrita,
                                         std::uint32_t atributos, FileTime criacao) {
    // The order of the arguments changes here: criacao comes last in this function but first in
    // the call, and all three times share one type, so the compiler would not notice a swap.
    return arquivo.definir_datas_e_atributos(criacao, acesso, escrita, atributos);
}

Resposta<void> dar_nome_final(Arquivo& temporario, const Caminho& destino, bool substituir) {
    return substituir ? temporario.renomear_substituindo(destino)
                      : temporario.renomear_sem_substituir(destino);
}

bool apagar_temporario_livre(const Caminho& caminho) {
    auto arquivo = abrir_para_travar(caminho);
    if (!arquivo) return false;
    const auto aberto = arquivo->informacao();
    if (!aberto || aberto->tipo != TipoEntrada::arquivo) return false;
    if (!arquivo->bloquear_exclusivo()) return false;
    // The name may have passed to another file between the open and the lock. Device and inode
    // together identify a file, so a mismatch means that the lock is held on something other than
    // what the name now shows.
    const auto no_nome = ler_informacao(caminho, Links::nao_seguir);
    if (!no_nome || no_nome->dispositivo != aberto->dispositivo ||
        no_nome->inode != aberto->inode) {
        return false;
    }
    // `arquivo` is still open here, so the name goes while the lock is held.
    return apagar(caminho).ok();
}

}  // namespace motor
