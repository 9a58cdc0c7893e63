#include "unidades/lista.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "motor/unidade.h"
#include "motor/win/volumes.h"

namespace velkora {
namespace {

constexpr std::uint32_t MAIOR_LOOP = 7;
constexpr std::uint32_t MAIOR_CDROM = 11;

struct Candidato {
    const motor::Montagem* montagem;
    bool rede;
};

struct Sondado {
    motor::Resposta<motor::EspacoVolume> espaco;
    motor::IdentidadeVolume identidade;
};

// The whole file system is seen at the mount point, not one of its folders
// (a btrfs subvolume counts as whole).
bool inteira(const motor::Montagem& m) {
    return m.subarvore == "/" || (!m.subvolume.empty() && m.subarvore == m.subvolume);
}

bool de_bloco(const motor::Montagem& m) {
    return motor::info_bloco(m).has_value() || m.origem.starts_with("/dev/");
}

bool imagem_ou_optica(const motor::Montagem& m) {
    return m.dispositivo.maior == MAIOR_LOOP || m.dispositivo.maior == MAIOR_CDROM ||
           m.origem.starts_with("/dev/loop") || m.origem.starts_with("/dev/sr") ||
           m.sistema == "squashfs";
}

bool escondida(const motor::TabelaMontagens& tabela, std::size_t i) {
    return std::any_of(tabela.begin() + static_cast<std::ptrdiff_t>(i) + 1, tabela.end(),
                       [&](const motor::Montagem& m) { return m.ponto == tabela[i].ponto; });
}

// One entry per volume: a block device's mount that shows the whole of it (a
// bind mount of one of its folders is no drive), a network share's first mount
// that shows its whole export, else its first.
std::vector<Candidato> candidatos(const motor::TabelaMontagens& tabela) {
    std::vector<Candidato> escolhidos;
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        const motor::Montagem& m = tabela[i];
        if (escondida(tabela, i)) continue;
        const bool rede = motor::sistema_de_rede(m.sistema);
        if (!rede && (!de_bloco(m) || imagem_ou_optica(m) || !inteira(m))) continue;
        const auto mesma = std::find_if(escolhidos.begin(), escolhidos.end(), [&](const auto& c) {
            return c.montagem->origem == m.origem;
        });
        if (mesma == escolhidos.end()) {
            escolhidos.push_back({&m, rede});
        } else if (!inteira(*mesma->montagem) && inteira(m)) {
            mesma->montagem = &m;
        }
    }
    return escolhidos;
}

// The answers arrive through the future; none when no thread could start.
std::future<Sondado> sondar(const SondasUnidade& sondas, const Candidato& c) {
    auto promessa = std::make_shared<std::promise<Sondado>>();
    auto futuro = promessa->get_future();
    try {
        std::thread([promessa, espaco = sondas.espaco, identidade = sondas.identidade,
                     ponto = c.montagem->ponto, origem = c.montagem->origem, rede = c.rede] {
            motor::nomear_thread("sonda-unidade");
            try {
                auto e = espaco(ponto);
                promessa->set_value(
                    Sondado{std::move(e), rede ? motor::IdentidadeVolume{} : identidade(origem)});
            } catch (...) {
                promessa->set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    return futuro;
}

std::optional<Sondado> resposta(std::future<Sondado>& futuro,
                                std::chrono::steady_clock::time_point limite) {
    if (!futuro.valid() || futuro.wait_until(limite) != std::future_status::ready) {
        return std::nullopt;
    }
    try {
        return futuro.get();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<UnidadeDto> coletar_unidades(const SondasUnidade& sondas) {
    const std::optional<motor::TabelaMontagens> tabela = motor::ler_montagens();
    if (!tabela) return {};
    const std::vector<Candidato> lista = candidatos(*tabela);
    const motor::Montagem* da_raiz = motor::montagem_de(*tabela, "/");

    const auto limite = std::chrono::steady_clock::now() + sondas.prazo;
    std::vector<std::future<Sondado>> futuros;
    for (const Candidato& c : lista)
        futuros.push_back(sondar(sondas, c));

    std::vector<UnidadeDto> unidades;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const std::optional<Sondado> s = resposta(futuros[i], limite);
        if (!s || !s->espaco) continue;
        const motor::Montagem& m = *lista[i].montagem;
        const std::optional<motor::InfoBloco> bloco =
            lista[i].rede ? std::nullopt : motor::info_bloco(m);
        UnidadeDto u;
        u.raiz = m.ponto;
        u.rotulo = s->identidade.rotulo;
        u.sistemaArquivos = s->identidade.sistema.empty() ? m.sistema : s->identidade.sistema;
        u.tipo = std::string(motor::nome_tipo_unidade(motor::tipo_unidade(m.ponto)));
        u.total = s->espaco->total;
        u.livre = s->espaco->livre;
        u.removivel = bloco && bloco->removivel.value_or(false);
        u.rede = lista[i].rede;
        u.sistema = da_raiz != nullptr && da_raiz->origem == m.origem;
        u.serie = texto_serie(serie_volume(s->identidade.uuid, s->espaco->id));
        unidades.push_back(std::move(u));
    }
    std::sort(unidades.begin(), unidades.end(),
              [](const UnidadeDto& a, const UnidadeDto& b) { return a.raiz < b.raiz; });
    return unidades;
}

std::uint32_t serie_volume(std::string_view uuid, std::uint32_t id_sistema) {
    std::string digitos;
    for (const char c : uuid)
        if (std::isxdigit(static_cast<unsigned char>(c))) digitos.push_back(c);
    if (digitos.empty()) return id_sistema;
    if (digitos.size() == 16) digitos.erase(0, 8);
    digitos.insert(0, (8 - digitos.size() % 8) % 8, '0');
    std::uint32_t serie = 0;
    for (std::size_t i = 0; i < digitos.size(); i += 8)
        serie ^= static_cast<std::uint32_t>(std::stoul(digitos.substr(i, 8), nullptr, 16));
    return serie;
}

std::string texto_serie(std::uint32_t serie) {
    char texto[9];
    std::snprintf(texto, sizeof texto, "%08X", serie);
    return texto;
}

vjson::Documento unidade_como_json(const UnidadeDto& u) {
    vjson::Documento d = vjson::Documento::object();
    d["raiz"] = u.raiz;
    d["rotulo"] = u.rotulo;
    d["sistemaArquivos"] = u.sistemaArquivos;
    d["tipo"] = u.tipo;
    d["total"] = u.total;
    d["livre"] = u.livre;
    d["removivel"] = u.removivel;
    d["rede"] = u.rede;
    d["sistema"] = u.sistema;
    d["serie"] = u.serie;
    return d;
}

}  // namespace velkora
