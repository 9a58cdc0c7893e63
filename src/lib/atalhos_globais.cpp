/*
 * Parses key combinations such as "Ctrl+Shift+K", captures them through teclado_ and turns key
 * events into calls to disparo_. registros_ ties the parts together: registrar adds an entry once
 * its captures succeed, tecla matches events against the entries and tracks which are held down,
 * and cancelling releases the captures before dropping the entry. servico_atalhos maps the
 * plugin's commands onto these methods.
 */
#include "lib/atalhos_globais.h"

#include <algorithm>
#include <cctype>

#include "json/escrita.h"

namespace velkora {

namespace {

std::string minusculas(std::string_view texto) {
    std::string saida(texto);
    std::transform(saida.begin(), saida.end(), saida.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return saida;
}

std::optional<Modificador> ler_modificador(std::string_view parte) {
    const std::string nome = minusculas(parte);
    if (nome == "ctrl" || nome == "control") return MOD_CTRL;
    if (nome == "alt") return MOD_ALT;
    if (nome == "shift") return MOD_SHIFT;
    if (nome == "super") return MOD_SUPER;
    return std::nullopt;
}

// The key in its written form, or nothing for a key the service does not take.
std::optional<std::string> ler_tecla(std::string_view parte) {
    if (parte.size() == 1 && std::isalpha(static_cast<unsigned char>(parte[0]))) {
        return std::string(1,
                           static_cast<char>(std::toupper(static_cast<unsigned char>(parte[0]))));
    }
    if (parte.size() == 1 && std::isdigit(static_cast<unsigned char>(parte[0]))) {
        return std::string(parte);
    }
    const std::string nome = minusculas(parte);
    if (nome == "space") return std::string("Space");
    // The length limit leaves at most two digits for std::stoi, so it cannot overflow. "f5" gives
    // "F5"; "F05" fails on its leading zero and "F25" on the range.
    if (nome.size() >= 2 && nome.size() <= 3 && nome[0] == 'f' && nome[1] != '0' &&
        std::all_of(nome.begin() + 1, nome.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const int numero = std::stoi(nome.substr(1));
        if (numero >= 1 && numero <= 24) return "F" + std::to_string(numero);
    }
    return std::nullopt;
}

}  // namespace

// Splits at each plus sign: the last part is the key and those before it are modifiers, in any
// order. "Ctrl+Alt+K" sets two bits and ends with "K". "Ctrl+" is refused for its empty key, and
// "Ctrl + K" because spaces are not trimmed. A key without modifiers is accepted.
motor::Resposta<Combinacao, std::string> ler_combinacao(std::string_view texto) {
    const std::string invalida = "combinação inválida: " + std::string(texto);
    Combinacao combinacao;
    std::string_view resto = texto;
    for (;;) {
        const auto mais = resto.find('+');
        const std::string_view parte = resto.substr(0, mais);
        if (mais == std::string_view::npos) {
            auto tecla = ler_tecla(parte);
            if (!tecla) return invalida;
            combinacao.tecla = std::move(*tecla);
            return combinacao;
        }
        const auto modificador = ler_modificador(parte);
        // A modifier given twice is refused even under two spellings, as in "Ctrl+Control+K",
        // because both map to the same bit.
        if (!modificador || (combinacao.modificadores & *modificador) != 0) return invalida;
        combinacao.modificadores |= *modificador;
        resto.remove_prefix(mais + 1);
    }
}

// Letters are stored in upper case but looked up in lower case, "K" as "k". Digits come out
// unchanged, and function keys keep their capital F.
std::string nome_keysym(const Combinacao& combinacao) {
    if (combinacao.tecla == "Space") return "space";
    if (combinacao.tecla.size() == 1) return minusculas(combinacao.tecla);
    return combinacao.tecla;
}

// Lists the key states to capture so that the shortcut works with Caps Lock and Num Lock on or
// off. With ctrl 4, caps_lock 2 and num_lock 16, Ctrl gives 4, 6, 20 and 22. The state without
// locks must stay first, since tecla takes it with front().
std::vector<unsigned> variantes(const Mascaras& m, unsigned modificadores) {
    unsigned base = 0;
    if ((modificadores & MOD_CTRL) != 0) base |= m.ctrl;
    if ((modificadores & MOD_ALT) != 0) base |= m.alt;
    if ((modificadores & MOD_SHIFT) != 0) base |= m.shift;
    if ((modificadores & MOD_SUPER) != 0) base |= m.super;
    std::vector<unsigned> lista;
    for (unsigned travas : {0u, m.caps_lock, m.num_lock, m.caps_lock | m.num_lock}) {
        const unsigned estado = base | travas;
        // A lock whose mask is 0 would repeat states; each is listed once so that it is not
        // captured twice.
        if (std::find(lista.begin(), lista.end(), estado) == lista.end()) lista.push_back(estado);
    }
    return lista;
}

std::string atalho_em_uso(std::string_view texto) {
    return "não foi possível usar " + std::string(texto) + " (talvez outro programa já use)";
}

AtalhosGlobais::AtalhosGlobais(Teclado& teclado, Disparo disparo)
    : teclado_(teclado), disparo_(std::move(disparo)) {}

AtalhosGlobais::~AtalhosGlobais() {
    // Gives back whatever is still captured, so the keyboard behind teclado_ must still be usable
    // at this point.
    cancelar_todos();
}

// Takes all variants of the combination or none. Duplicates are looked for in parsed form, so
// "ctrl+k" is refused once "Control+K" is registered.
std::optional<std::string> AtalhosGlobais::registrar(std::string_view texto) {
    auto combinacao = ler_combinacao(texto);
    if (!combinacao) return combinacao.erro();
    for (const auto& r : registros_) {
        if (r.combinacao == *combinacao) {
            return "combinação já registrada: " + std::string(texto);
        }
    }
    const auto tecla = teclado_.codigo(nome_keysym(*combinacao));
    if (!tecla) return "a tecla " + combinacao->tecla + " não existe neste teclado";
    Registro registro{std::string(texto), *combinacao, *tecla, {}};
    for (unsigned estado : variantes(teclado_.mascaras(), combinacao->modificadores)) {
        const Captura captura{*tecla, estado};
        if (!teclado_.capturar(captura)) {
            // If the third capture fails, the first two are released here; otherwise they would
            // stay held with no entry to cancel them through.
            for (const auto& feita : registro.capturas)
                teclado_.soltar(feita);
            return atalho_em_uso(texto);
        }
        registro.capturas.push_back(captura);
    }
    // The entry keeps the text as the caller wrote it, and that spelling is what disparo_ receives
    // later.
    registros_.push_back(std::move(registro));
    return std::nullopt;
}

// Finds the entry by parsed combination, so another spelling works too. Unreadable or unregistered
// text is ignored silently.
void AtalhosGlobais::cancelar(std::string_view texto) {
    auto combinacao = ler_combinacao(texto);
    if (!combinacao) return;
    auto it = std::find_if(registros_.begin(), registros_.end(),
                           [&](const Registro& r) { return r.combinacao == *combinacao; });
    if (it == registros_.end()) return;
    // Released before the erase, which destroys the list of captures.
    for (const auto& captura : it->capturas)
        teclado_.soltar(captura);
    registros_.erase(it);
}

void AtalhosGlobais::cancelar_todos() {
    for (const auto& registro : registros_) {
        for (const auto& captura : registro.capturas)
            teclado_.soltar(captura);
    }
    registros_.clear();
}

bool AtalhosGlobais::registrado(std::string_view texto) const {
    auto combinacao = ler_combinacao(texto);
    return combinacao && std::any_of(registros_.begin(), registros_.end(), [&](const Registro& r) {
               return r.combinacao == *combinacao;
           });
}

// Reports each press once and each release once. While the entry is marked as held, further press
// events from key repeat are ignored.
void AtalhosGlobais::tecla(unsigned codigo, unsigned estado, bool pressionada) {
    const Mascaras m = teclado_.mascaras();
    // Only these bits are compared, so locks and other state bits do not matter. With ctrl 4 and
    // caps_lock 2, a state of 6 is reduced to 4 and matches Ctrl.
    const unsigned significativos = m.ctrl | m.alt | m.shift | m.super;
    for (auto& registro : registros_) {
        if (registro.tecla != codigo) continue;
        if (!pressionada) {
            // The modifiers may be up before the key: its release ends the press.
            if (!registro.pressionado) continue;
            registro.pressionado = false;
            disparo_(registro.texto, false);
            continue;
        }
        const unsigned esperado = variantes(m, registro.combinacao.modificadores).front();
        // The modifiers must match exactly: holding Shift as well does not trigger a Ctrl-only
        // shortcut.
        if ((estado & significativos) != esperado || registro.pressionado) continue;
        registro.pressionado = true;
        // Called inside the loop over registros_, so the callback must not add or remove entries.
        disparo_(registro.texto, true);
    }
}

// Documento keeps insertion order, so the payload reads {"shortcut":"Ctrl+K","state":"Pressed"}.
std::string carga_disparo(const std::string& atalho, bool pressionado) {
    vjson::Documento carga = vjson::Documento::object();
    carga["shortcut"] = atalho;
    carga["state"] = pressionado ? "Pressed" : "Released";
    return vjson::escrever(carga, vjson::Forma::compacta);
}

// An empty result means the command does not belong to this service, while a Recusa means it does
// but failed. atalhos may be null: registering then fails with sem_teclado, cancelling succeeds
// with nothing to do, and is_registered answers false.
std::optional<Resposta> servico_atalhos(AtalhosGlobais* atalhos, std::string_view sem_teclado,
                                        std::string_view comando, const vjson::Valor& argumentos) {
    const std::string nome = "plugin:global-shortcut|" + std::string(comando);
    if (comando == "unregister_all") {
        if (atalhos != nullptr) atalhos->cancelar_todos();
        return nulo();
    }
    if (comando != "register" && comando != "unregister" && comando != "is_registered") {
        return std::nullopt;
    }
    std::string texto;
    // Read before atalhos is tested, so a bad argument is refused even without a keyboard.
    if (auto recusa = ler_chave(argumentos, nome, "shortcut", texto)) return *recusa;
    if (comando == "register") {
        if (atalhos == nullptr) return Recusa{std::string(sem_teclado)};
        if (auto erro = atalhos->registrar(texto)) return Recusa{std::move(*erro)};
        return nulo();
    }
    if (comando == "unregister") {
        if (atalhos != nullptr) atalhos->cancelar(texto);
        return nulo();
    }
    return vjson::Documento(atalhos != nullptr && atalhos->registrado(texto));
}

}  // namespace velkora
