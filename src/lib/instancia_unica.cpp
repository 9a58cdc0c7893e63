/*
 * Packs a start's arguments and folder into one byte string, unpacks it strictly on the receiving
 * side, and chooses between holding the lock and handing over. A start that gets the lock back
 * moves it into ServidorInstancia, whose callback decodes each message before the handler sees it.
 */
#include "lib/instancia_unica.h"

#include <utility>

namespace velkora {

namespace {

constexpr std::string_view MAGICO = "VKI1";
constexpr std::size_t LIMITE_MENSAGEM = 4u << 20;

void anexar_u32(std::string& saida, std::uint32_t n) {
    // Shifting fixes the byte order whatever the machine's own: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        saida.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

bool tirar_u32(std::string_view& dados, std::uint32_t& n) {
    if (dados.size() < 4) return false;
    n = 0;
    for (int i = 0; i < 4; ++i)
        n |= std::uint32_t{static_cast<unsigned char>(dados[i])} << (8 * i);
    dados.remove_prefix(4);
    return true;
}

bool tirar_texto(std::string_view& dados, std::string& texto) {
    std::uint32_t n = 0;
    // The length is compared with what remains because substr would silently shorten the text.
    if (!tirar_u32(dados, n) || dados.size() < n) return false;
    texto.assign(dados.substr(0, n));
    dados.remove_prefix(n);
    return true;
}

}  // namespace

std::string codificar_mensagem(const MensagemInstancia& mensagem) {
    std::string saida(MAGICO);
    anexar_u32(saida, static_cast<std::uint32_t>(mensagem.argumentos.size()));
    for (const auto& a : mensagem.argumentos) {
        anexar_u32(saida, static_cast<std::uint32_t>(a.size()));
        saida += a;
    }
    anexar_u32(saida, static_cast<std::uint32_t>(mensagem.pasta.size()));
    saida += mensagem.pasta;
    return saida;
}

std::optional<MensagemInstancia> decodificar_mensagem(std::string_view dados) {
    if (dados.size() > LIMITE_MENSAGEM || !dados.starts_with(MAGICO)) return std::nullopt;
    dados.remove_prefix(MAGICO.size());
    std::uint32_t quantos = 0;
    // Each argument needs at least its 4-byte length, so 12 remaining bytes allow at most 3.
    // Checking before the resize keeps a malformed count from causing a huge allocation.
    if (!tirar_u32(dados, quantos) || quantos > dados.size() / 4) return std::nullopt;
    MensagemInstancia m;
    m.argumentos.resize(quantos);
    for (auto& a : m.argumentos) {
        if (!tirar_texto(dados, a)) return std::nullopt;
    }
    // Bytes left after the folder make the message malformed.
    if (!tirar_texto(dados, m.pasta) || !dados.empty()) return std::nullopt;
    return m;
}

std::variant<TravaInstancia, Entregue, std::string> ocupar_ou_entregar(
    std::string_view identificador, const MensagemInstancia& mensagem,
    std::chrono::milliseconds espera) {
    auto ocupada = motor::ocupar_instancia(identificador);
    if (auto* trava = std::get_if<TravaInstancia>(&ocupada)) return std::move(*trava);
    if (auto* erro = std::get_if<std::string>(&ocupada)) return std::move(*erro);
    // The first instance may hold the lock before it listens: try again for a while.
    const auto dados = codificar_mensagem(mensagem);
    // The deadline is tested only after a failed attempt, so even a zero wait tries once, and the
    // last error is the one returned.
    const auto limite = std::chrono::steady_clock::now() + espera;
    for (;;) {
        auto erro = motor::entregar_a_instancia(identificador, dados);
        if (!erro) return Entregue{};
        if (std::chrono::steady_clock::now() >= limite) return *erro;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

ServidorInstancia::ServidorInstancia(TravaInstancia trava,
                                     std::function<void(MensagemInstancia)> ao_receber)
    : servidor_(std::move(trava), LIMITE_MENSAGEM,
                [ao_receber = std::move(ao_receber)](std::string dados) {
                    auto mensagem = decodificar_mensagem(dados);
                    // An undecodable message returns false without reaching ao_receber.
                    if (!mensagem) return false;
                    ao_receber(std::move(*mensagem));
                    return true;
                }) {}

}  // namespace velkora
