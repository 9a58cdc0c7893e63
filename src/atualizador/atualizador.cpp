/*
 * Takes an update through three steps that build on `pendente_`: `verificar` fills it from the
 * manifest, `baixar` adds the path of a verified package, and `instalar` verifies that package
 * again, installs it and clears the state. These three hold `operacao_` throughout, network
 * transfers included, so a second call waits for the first. `notas` stands apart: it reads just
 * the configuration and takes no lock.
 */
#include "atualizador/atualizador.h"

#include "atualizador/instalacao.h"
#include "atualizador/minisign.h"
#include "atualizador/versao.h"
#include "json/leitura.h"
#include "motor/win/caminhos.h"
#include "motor/win/win.h"

namespace velkora::atualizador {

namespace {

constexpr std::string_view CAMINHO_MANIFESTO = "/v1/update/";

// The search resumes after the inserted value, so a value that itself contains `marca` is not
// expanded again. `marca` must not be empty: `find` would then match everywhere and the loop would
// not end.
void trocar(std::string& texto, std::string_view marca, std::string_view valor) {
    for (auto pos = texto.find(marca); pos != std::string::npos;
         pos = texto.find(marca, pos + valor.size())) {
        texto.replace(pos, marca.size(), valor);
    }
}

std::optional<std::string> texto(const vjson::Documento& objeto, const char* chave) {
    if (!objeto.is_object()) return std::nullopt;
    const auto it = objeto.find(chave);
    if (it == objeto.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The trusted comment names the release as one of its blank-separated words.
bool nomeia_versao(std::string_view comentario, std::string_view versao) {
    const std::string procurada = "version:" + std::string(versao);
    while (!comentario.empty()) {
        const auto inicio = comentario.find_first_not_of(" \t");
        if (inicio == std::string_view::npos) break;
        comentario.remove_prefix(inicio);
        const auto fim = comentario.find_first_of(" \t");
        // Whole words are compared: for 1.2.0, the word `version:1.2.0-beta` does not match. When
        // no blank follows the last word, `fim` is npos and `substr` takes the rest.
        if (comentario.substr(0, fim) == procurada) return true;
        if (fim == std::string_view::npos) break;
        comentario.remove_prefix(fim);
    }
    return false;
}

}  // namespace

// No request is made here: the endpoint is judged by its scheme alone. The key is parsed too, so a
// malformed one is reported before anything is sent.
std::optional<std::string> motivo_indisponivel(const Configuracao& c) {
    if (!endereco_seguro(c.endpoint)) {
        return std::string(
            "atualizações indisponíveis: nenhum servidor de atualização configurado");
    }
    if (c.chave_publica.empty()) {
        return std::string("atualizações indisponíveis: nenhuma chave de atualização configurada");
    }
    if (auto chave = ler_chave_publica(c.chave_publica); !chave) {
        return "atualizações indisponíveis: " + chave.erro();
    }
    return std::nullopt;
}

// An endpoint without that path comes back whole, because `find` then gives npos.
std::string servidor_de(const std::string& endpoint) {
    return endpoint.substr(0, endpoint.find(CAMINHO_MANIFESTO));
}

motor::Resposta<std::optional<Encontrada>, std::string> Atualizador::verificar(
    const std::vector<std::pair<std::string, std::string>>& cabecalhos) {
    std::lock_guard trava(operacao_);
    if (auto motivo = motivo_indisponivel(c_)) return *motivo;
    // Dropped before the request, so a check that fails from here on or finds nothing leaves no
    // older update to be downloaded or installed.
    esquecer();
    std::string url = c_.endpoint;
    trocar(url, "{{target}}", ALVO);
    trocar(url, "{{arch}}", ARQUITETURA);
    trocar(url, "{{current_version}}", c_.versao_atual);
    auto resposta = obter_texto(url, OpcoesHttps{c_.ca, cabecalhos, c_.limite_manifesto});
    if (!resposta) return resposta.erro();
    if (resposta->status == 204) return std::optional<Encontrada>();
    if (resposta->status != 200) {
        return "o servidor de atualização respondeu " + std::to_string(resposta->status);
    }
    vjson::Documento manifesto;
    if (auto erro = vjson::ler_documento(resposta->corpo, manifesto)) {
        return "manifesto de atualização inválido: " + *erro;
    }
    const auto versao = texto(manifesto, "version");
    // Finding a version also proves that the manifest is an object, which the lookups of
    // `platforms` below rely on.
    if (!versao || !ler_versao(*versao)) {
        return std::string("manifesto de atualização sem versão válida");
    }
    if (!mais_nova(*versao, c_.versao_atual)) return std::optional<Encontrada>();
    // The package of this platform: under "platforms", or at the top.
    vjson::Documento alvo = manifesto;
    // When the key exists but lacks this platform, the check fails; it does not fall back to a url
    // at the top.
    if (manifesto.contains("platforms")) {
        const auto& plataformas = manifesto["platforms"];
        if (!plataformas.is_object() || !plataformas.contains(PLATAFORMA)) {
            return std::string("o manifesto de atualização não traz a plataforma ") + PLATAFORMA;
        }
        alvo = plataformas[PLATAFORMA];
    }
    const auto endereco = texto(alvo, "url");
    const auto assinatura = texto(alvo, "signature");
    if (!endereco || !assinatura) {
        return std::string("manifesto de atualização sem url ou assinatura");
    }
    if (!endereco_seguro(*endereco)) {
        return "endereço não seguro (só https): " + *endereco;
    }
    if (auto lida = ler_assinatura(*assinatura); !lida) return lida.erro();
    // Stored after the last test that can fail, so a held update has an https address, a readable
    // signature and a version newer than the running one.
    pendente_ = Pendente{*versao, *endereco, *assinatura, std::nullopt};
    std::optional<std::string> corpo = texto(manifesto, "notes");
    if (!corpo) corpo = texto(manifesto, "body");
    return std::optional<Encontrada>(Encontrada{*versao, corpo});
}

void Atualizador::esquecer() {
    if (pendente_ && pendente_->pacote) (void)motor::apagar(*pendente_->pacote);
    pendente_.reset();
}

// The signature is verified first because the version is then read from its trusted comment. With
// 1.3.0 running, a manifest offering 1.4.0 with a package signed as `version:1.2.0` fails the name
// test; one that openly offers 1.2.0 would pass it and fail the last test.
motor::Resposta<void, std::string> Atualizador::conferir(const Pendente& pendente,
                                                         const std::string& arquivo) const {
    auto chave = ler_chave_publica(c_.chave_publica);
    if (!chave) return chave.erro();
    auto assinatura = ler_assinatura(pendente.assinatura);
    if (!assinatura) return assinatura.erro();
    auto comentario = verificar_arquivo(*chave, *assinatura, arquivo);
    if (!comentario) return comentario.erro();
    if (!nomeia_versao(comentario->texto, pendente.versao)) {
        return "o pacote assinado não é o da versão " + pendente.versao;
    }
    if (!mais_nova(pendente.versao, c_.versao_atual)) {
        return "a versão " + pendente.versao + " não é mais nova que a " + c_.versao_atual;
    }
    return {};
}

// The callbacks in `progresso` run on this thread with `operacao_` held, so they must not call
// `verificar`, `baixar` or `instalar`, which would lock it again. A failure keeps the update in
// `pendente_`, so the download can be repeated without a new check.
motor::Resposta<void, std::string> Atualizador::baixar(const Progresso& progresso) {
    std::lock_guard trava(operacao_);
    if (!pendente_) return std::string("nenhuma atualização encontrada para baixar");
    if (c_.pasta_downloads.empty()) return std::string("sem pasta para baixar a atualização");
    Pendente& p = *pendente_;
    if (p.pacote) {
        (void)motor::apagar(*p.pacote);
        p.pacote.reset();
    }
    // Packages a run that ended mid-way left behind.
    if (auto pasta = motor::ListagemPasta::abrir(c_.pasta_downloads)) {
        while (const auto antigo = pasta->proxima()) {
            if (antigo->nome.starts_with("velkora-copy-") && antigo->nome.ends_with(".tar.gz")) {
                (void)motor::apagar(motor::juntar(c_.pasta_downloads, antigo->nome));
            }
        }
    }
    const std::string arquivo = c_.pasta_downloads + "/velkora-copy-" + p.versao + "-" +
                                std::to_string(motor::id_processo()) + ".tar.gz";
    auto destino = motor::Arquivo::abrir(
        arquivo,
        {.ler = false, .escrever = true, .criacao = motor::Criacao::truncar, .permissoes = 0600});
    if (!destino) return "o pacote da atualização não pôde ser gravado em " + arquivo;
    bool gravou = true;
    Receptor receptor{
        [&](std::optional<std::uint64_t> total) {
            if (progresso.inicio) progresso.inicio(total);
        },
        [&](std::span<const char> bloco) {
            if (!destino->escrever_tudo(reinterpret_cast<const std::uint8_t*>(bloco.data()),
                                        bloco.size())) {
                return gravou = false;
            }
            if (progresso.bloco) progresso.bloco(bloco.size());
            return true;
        }};
    // No extra headers are passed, so those given to `verificar` are not sent to the package's
    // address.
    auto status = obter(p.url, OpcoesHttps{c_.ca, {}, c_.limite_pacote}, receptor);
    // Write errors can surface as late as the sync or the close, and the file has to be complete
    // before `conferir` reads it.
    const bool fechou = destino->sincronizar() && destino->fechar_verificando();
    auto falhar = [&](std::string texto) -> motor::Resposta<void, std::string> {
        (void)motor::apagar(arquivo);
        return texto;
    };
    if (!status) return falhar(status.erro());
    // `obter` reports an HTTP error as a status, not as a failure, and drops its body, so the file
    // would be empty here.
    if (*status < 200 || *status > 299) {
        return falhar("o servidor de atualização respondeu " + std::to_string(*status));
    }
    if (!gravou || !fechou) return falhar("o pacote da atualização não pôde ser gravado");
    if (auto certo = conferir(p, arquivo); !certo) return falhar(certo.erro());
    // Set after `conferir` has passed, so a path here means a verified package, which is what
    // `instalar` tests for.
    p.pacote = arquivo;
    if (progresso.fim) progresso.fim();
    return {};
}

motor::Resposta<ProgramaNovo, std::string> Atualizador::instalar(const std::string& raiz) {
    std::lock_guard trava(operacao_);
    if (!pendente_ || !pendente_->pacote) {
        return std::string("nenhuma atualização baixada para instalar");
    }
    const std::string pacote = *pendente_->pacote;
    // Checked again: the file has sat on disk since it was downloaded.
    if (auto certo = conferir(*pendente_, pacote); !certo) {
        (void)motor::apagar(pacote);
        // The update itself stays held, so `baixar` can fetch the package again.
        pendente_->pacote.reset();
        return certo.erro();
    }
    auto programa = instalar_pacote(pacote, raiz, pendente_->versao);
    // Here the package and the update are both kept, so the installation can be tried again.
    if (!programa) return programa.erro();
    (void)motor::apagar(pacote);
    pendente_.reset();
    return *programa;
}

motor::Resposta<std::optional<std::string>, std::string> Atualizador::notas(int pagina) {
    if (auto motivo = motivo_indisponivel(c_)) return *motivo;
    const std::string url =
        servidor_de(c_.endpoint) + CAMINHO_NOTAS + PLATAFORMA + "?page=" + std::to_string(pagina);
    auto resposta = obter_texto(url, OpcoesHttps{c_.ca, {}, c_.limite_manifesto});
    if (!resposta) return resposta.erro();
    if (resposta->status < 200 || resposta->status > 299) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(std::move(resposta->corpo));
}

}  // namespace velkora::atualizador
