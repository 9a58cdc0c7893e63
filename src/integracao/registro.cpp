#include "integracao/registro.h"

#include "escrita_atomica.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/win.h"

namespace velkora::integracao {

namespace {

// A regular file (never followed through a link) that begins with `marca`.
bool comeca_com(const std::string& caminho, std::string_view marca) {
    const auto antes = motor::ler_informacao(caminho, motor::Links::nao_seguir);
    if (!antes || antes->tipo != motor::TipoEntrada::arquivo) return false;
    auto arquivo = motor::Arquivo::abrir(caminho, {.nao_bloquear = true});
    if (!arquivo) return false;
    // Looked at again once open, in case it was swapped for a link meanwhile.
    const auto aberto = arquivo->informacao();
    if (!aberto || aberto->tipo != motor::TipoEntrada::arquivo || aberto->inode != antes->inode ||
        aberto->dispositivo != antes->dispositivo) {
        return false;
    }
    std::string inicio(marca.size(), '\0');
    const auto lidos = arquivo->ler(reinterpret_cast<std::uint8_t*>(inicio.data()), inicio.size());
    return lidos && *lidos == marca.size() && inicio == marca;
}

}  // namespace

std::optional<std::string> gravar_entrada(const Entrada& entrada) {
    // Something of that name that the mark does not claim is someone else's: it stays.
    if (!entrada.marca.empty() &&
        motor::ler_informacao(entrada.caminho, motor::Links::nao_seguir) &&
        !comeca_com(entrada.caminho, entrada.marca)) {
        return std::nullopt;
    }
    if (auto r = motor::criar_pastas(motor::pasta_pai(entrada.caminho)); !r) {
        return motor::texto_erro_windows(r.erro());
    }
    if (auto erro = escrever_atomico(entrada.caminho, entrada.conteudo)) return erro;
    auto escrita = motor::Arquivo::abrir(entrada.caminho, {});
    if (!escrita) return motor::texto_erro_windows(escrita.erro());
    if (auto r = escrita->definir_modo(entrada.modo); !r)
        return motor::texto_erro_windows(r.erro());
    return std::nullopt;
}

void remover_entrada(const Remocao& remocao) {
    if (!remocao.marca.empty() && !comeca_com(remocao.caminho, remocao.marca)) return;
    (void)motor::apagar(remocao.caminho);
}

}  // namespace velkora::integracao
