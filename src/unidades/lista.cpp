/*
 * Builds the page's drive list and the serial text that identifies a drive. The scan starts one
 * probe thread per mounted volume, then collects the answers in the same order against a single
 * deadline, so answer i belongs to volume i. A volume whose answer is late, failed or without
 * space figures drops out, and the rest are sorted by root. The serial comes from the UUID's hex
 * digits, folded to 32 bits.
 */
#include "unidades/lista.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>

#include "app/thread.h"
#include "motor/unidade.h"
#include "motor/win/caminhos.h"
#include "motor/win/volumes.h"

namespace velkora {
namespace {

struct Sondado {
    motor::Resposta<motor::EspacoVolume> espaco;
    motor::IdentidadeVolume identidade;
};

// The answers arrive through the future; none when no thread could start.
std::future<Sondado> sondar(const SondasUnidade& sondas, const motor::DescricaoVolume& v) {
    // Shared with the thread, which may still answer after the scan has given up. Destroying a
    // future that came from a promise does not block, so an abandoned probe holds nobody back.
    auto promessa = std::make_shared<std::promise<Sondado>>();
    auto futuro = promessa->get_future();
    if (soltar_thread(
            "sonda-unidade", [promessa, espaco = sondas.espaco, identidade = sondas.identidade,
                              ponto = v.raiz, origem = v.dispositivo, rede = v.rede] {
                try {
                    auto e = espaco(ponto);
                    // The argument is built before set_value runs, so a throw from identidade
                    // leaves the promise unset and the handler can still store the exception.
                    // Network shares skip that probe and get an empty identity.
                    promessa->set_value(Sondado{
                        std::move(e), rede ? motor::IdentidadeVolume{} : identidade(origem)});
                } catch (...) {
                    promessa->set_exception(std::current_exception());
                }
            })) {
        // soltar_thread yields a true value when the thread did not start; the empty future marks
        // this volume as unanswered.
        return {};
    }
    return futuro;
}

std::optional<Sondado> resposta(std::future<Sondado>& futuro,
                                std::chrono::steady_clock::time_point limite) {
    if (!futuro.valid() || futuro.wait_until(limite) != std::future_status::ready) {
        return std::nullopt;
    }
    // get() rethrows what the probe threw; here that counts as no answer, so one bad volume does
    // not end the scan.
    try {
        return futuro.get();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<UnidadeDto> coletar_unidades(const SondasUnidade& sondas) {
    const std::vector<motor::DescricaoVolume> lista = motor::listar_volumes();
    // One point in time for all volumes, set before the first thread starts: with 2000 ms, three
    // dead shares delay the list by about 2 s, not 6. Answers already in are still taken once it
    // has passed.
    const auto limite = std::chrono::steady_clock::now() + sondas.prazo;
    std::vector<std::future<Sondado>> futuros;
    for (const motor::DescricaoVolume& v : lista)
        futuros.push_back(sondar(sondas, v));

    std::vector<UnidadeDto> unidades;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const std::optional<Sondado> s = resposta(futuros[i], limite);
        if (!s || !s->espaco) continue;
        const motor::DescricaoVolume& v = lista[i];
        UnidadeDto u;
        u.raiz = motor::caminho_exibicao(v.raiz);
        u.rotulo = s->identidade.rotulo;
        // With no file system from the probe, as for a network share, the mount's own type is
        // shown.
        u.sistemaArquivos = s->identidade.sistema.empty() ? v.sistema : s->identidade.sistema;
        u.tipo = std::string(motor::nome_tipo_unidade(v.tipo));
        u.total = s->espaco->total;
        u.livre = s->espaco->livre;
        u.removivel = v.removivel;
        u.rede = v.rede;
        u.sistema = v.do_sistema;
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
    // Must come before the padding, which would add nothing to an empty text and leave a serial of
    // 0.
    if (digitos.empty()) return id_sistema;
    // Done before padding, so only a true 16-digit id is halved: 0123456789ABCDEF keeps 89ABCDEF.
    if (digitos.size() == 16) digitos.erase(0, 8);
    // Zeros go in front up to a multiple of 8, and the outer % 8 adds none when the length already
    // fits. ABCDEF1234 becomes 000000AB and CDEF1234, which fold to CDEF129F.
    digitos.insert(0, (8 - digitos.size() % 8) % 8, '0');
    std::uint32_t serie = 0;
    for (std::size_t i = 0; i < digitos.size(); i += 8)
        serie ^= static_cast<std::uint32_t>(std::stoul(digitos.substr(i, 8), nullptr, 16));
    return serie;
}

std::string texto_serie(std::uint32_t serie) {
    // Eight digits and the terminating null; a 32-bit value never needs more.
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
