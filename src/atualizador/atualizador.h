// The updater: asks the release server for a manifest, downloads the package
// it names and checks the package's minisign signature with the configured key
// before anything is installed. The update found by the last check, and its
// verified package, are held here until they are installed.
//
// A release is signed with a trusted comment that names its version
// ("version:1.2.0"): a validly signed package of another release, an older one
// above all, is refused, so a server cannot roll the program back.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "atualizador/https.h"
#include "atualizador/instalacao.h"

namespace velkora::atualizador {

inline constexpr const char* ALVO = "linux";
inline constexpr const char* ARQUITETURA = "x86_64";
inline constexpr const char* PLATAFORMA = "linux-x86_64";
inline constexpr const char* CAMINHO_NOTAS = "/v1/releases/";

struct Configuracao {
    // The manifest's address, with {{target}}, {{arch}} and {{current_version}}.
    std::string endpoint;
    std::string chave_publica;
    std::string ca;  // empty: the system's trusted authorities
    std::string versao_atual;
    std::string pasta_downloads;
    std::uint64_t limite_manifesto = 1 << 20;
    std::uint64_t limite_pacote = 512ull << 20;
};

// "atualizações indisponíveis: …" when the server or the key is missing.
std::optional<std::string> motivo_indisponivel(const Configuracao& configuracao);

// The server's address: the endpoint before its "/v1/update/".
std::string servidor_de(const std::string& endpoint);

struct Encontrada {
    std::string versao;
    std::optional<std::string> corpo;
};

struct Progresso {
    std::function<void(std::optional<std::uint64_t> total)> inicio;
    std::function<void(std::uint64_t bloco)> bloco;
    std::function<void()> fim;
};

class Atualizador {
  public:
    explicit Atualizador(Configuracao configuracao) : c_(std::move(configuracao)) {}

    const Configuracao& configuracao() const { return c_; }

    // Nothing when the server has no newer release (204, or a manifest whose
    // version is not newer than the running one).
    motor::Resposta<std::optional<Encontrada>, std::string> verificar(
        const std::vector<std::pair<std::string, std::string>>& cabecalhos);

    // Downloads the held update and verifies it; a package that fails is deleted.
    motor::Resposta<void, std::string> baixar(const Progresso& progresso);

    // Installs the verified package under `raiz` (see instalacao.h); gives the
    // path of the program to start.
    motor::Resposta<ProgramaNovo, std::string> instalar(const std::string& raiz);

    // The release notes' page `pagina` as the server sent it; nothing for a
    // reply that is not a success.
    motor::Resposta<std::optional<std::string>, std::string> notas(int pagina);

  private:
    struct Pendente {
        std::string versao;
        std::string url;
        std::string assinatura;
        std::optional<std::string> pacote;  // set once downloaded and verified
    };

    // Drops the held update and its package.
    void esquecer();
    motor::Resposta<void, std::string> conferir(const Pendente& pendente,
                                                const std::string& arquivo) const;

    Configuracao c_;
    std::mutex operacao_;  // one check, download or install at a time
    std::optional<Pendente> pendente_;
};

}  // namespace velkora::atualizador
