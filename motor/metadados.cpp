#include "motor/metadados.h"

#include <utility>

#include "motor/caminhos.h"

namespace motor {
namespace {

constexpr std::uint32_t BITS_ESCRITA = 0222;
// Mode bits that travel: everything but setuid and setgid.
constexpr std::uint32_t BITS_TRANSFERIDOS = 01777;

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

}  // namespace

std::optional<AtributosDestino> atributos_destino(const Caminho& caminho) {
    auto info = ler_informacao(caminho, Links::nao_seguir);
    if (!info) return std::nullopt;
    return AtributosDestino{info->tamanho, info->escrita, info->atributos};
}

Caminho nome_livre(const Caminho& destino) {
    const Caminho pasta = pasta_pai(destino);
    const auto [haste, extensao] = dividir_nome(nome_final(destino));
    const std::string parte_extensao = extensao ? "." + *extensao : std::string();
    for (std::uint64_t n = 2;; ++n) {
        Caminho candidato = juntar(pasta, haste + " (" + std::to_string(n) + ")" + parte_extensao);
        if (!atributos_destino(candidato)) return candidato;
    }
}

std::uint32_t permissoes_novas(const Informacao& origem) {
    return origem.modo & 0777;
}

Resposta<void, std::string> transferir_permissoes(const Arquivo& origem, Arquivo& destino) {
    auto info = origem.informacao();
    if (!info) return erro_permissoes("ler", info.erro());
    auto acesso = origem.ler_lista(TipoLista::acesso);
    if (!acesso) return erro_permissoes("ler", acesso.erro());
    std::optional<ListaAcesso> padrao;
    if (info->tipo == TipoEntrada::pasta) {
        auto lida = origem.ler_lista(TipoLista::padrao);
        if (!lida) return erro_permissoes("ler", lida.erro());
        padrao = std::move(*lida);
    }

    if (auto m = destino.definir_modo(info->modo & BITS_TRANSFERIDOS); !m) {
        return erro_permissoes("gravar", m.erro());
    }
    // A trivial list says no more than the mode bits just carried; writing it
    // would only fail needlessly on file systems without lists.
    if (*acesso && !(*acesso)->trivial()) {
        if (auto g = destino.gravar_lista(TipoLista::acesso, **acesso); !g) {
            return erro_permissoes("gravar", g.erro());
        }
    }
    // A folder without a default list of its own leaves the one its copy
    // inherited from the destination folder.
    if (padrao && !padrao->vazia()) {
        if (auto g = destino.gravar_lista(TipoLista::padrao, *padrao); !g) {
            return erro_permissoes("gravar", g.erro());
        }
    }
    return {};
}

Resposta<void> aplicar_datas_e_atributos(Arquivo& arquivo, FileTime acesso, FileTime escrita,
                                         std::uint32_t atributos) {
    if (auto d = arquivo.definir_datas(acesso, escrita); !d) return d;
    if ((atributos & ATRIBUTO_SOMENTE_LEITURA) == 0) return {};
    auto info = arquivo.informacao();
    if (!info) return info.erro();
    if ((info->modo & BITS_ESCRITA) == 0) return {};
    return arquivo.definir_modo(info->modo & BITS_TRANSFERIDOS & ~BITS_ESCRITA);
}

Resposta<void> dar_nome_final(Arquivo& temporario, const Caminho& destino, bool substituir) {
    return substituir ? temporario.renomear_substituindo(destino)
                      : temporario.renomear_sem_substituir(destino);
}

}  // namespace motor
