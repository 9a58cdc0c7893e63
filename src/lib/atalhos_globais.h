// The shell's global shortcuts apart from the display: reading a combination
// text, the rules for refusing one, which grabs a combination needs, and which
// key events are its presses and releases. The display's own calls sit behind
// `Teclado`; the X11 one lives in the shell.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/comando.h"

namespace velkora {

inline constexpr std::string_view EVENTO_ATALHO = "plugin:global-shortcut|triggered";
// Why a registration is refused where nothing can be grabbed.
inline constexpr std::string_view ATALHOS_SEM_X11 =
    "atalhos globais indisponíveis: só funcionam numa sessão X11";
inline constexpr std::string_view ATALHOS_SEM_JANELA =
    "atalhos globais indisponíveis fora da janela do programa";

enum Modificador : unsigned {
    MOD_CTRL = 1u << 0,
    MOD_ALT = 1u << 1,
    MOD_SHIFT = 1u << 2,
    MOD_SUPER = 1u << 3,
};

// A combination such as "Ctrl+Alt+P": modifiers, then one key.
struct Combinacao {
    unsigned modificadores = 0;  // Modificador bits
    std::string tecla;           // "A"–"Z", "0"–"9", "F1"–"F24" or "Space"
    bool operator==(const Combinacao&) const = default;
};

// Parts joined by "+", letters in any case; the modifiers Ctrl (or Control),
// Alt, Shift and Super, each at most once and in any order, before the key.
// Any other key is refused, the numeric keypad's and F25 and above included.
motor::Resposta<Combinacao, std::string> ler_combinacao(std::string_view texto);

// The X keysym name of the key: "a", "7", "F12", "space".
std::string nome_keysym(const Combinacao& combinacao);

// The display's modifier bits. NumLock and CapsLock change no combination, so
// each one is grabbed with and without them.
struct Mascaras {
    unsigned ctrl = 0;
    unsigned alt = 0;
    unsigned shift = 0;
    unsigned super = 0;
    unsigned num_lock = 0;
    unsigned caps_lock = 0;
};

// The display's modifier state for the combination's modifiers, then the same
// with CapsLock, NumLock and both; no repeats when a lock has no bit.
std::vector<unsigned> variantes(const Mascaras& mascaras, unsigned modificadores);

// One key grabbed on the whole display with one modifier state.
struct Captura {
    unsigned tecla;  // the display's key code
    unsigned estado;
    bool operator==(const Captura&) const = default;
};

class Teclado {
  public:
    virtual ~Teclado() = default;
    virtual Mascaras mascaras() = 0;
    // The physical key that gives the keysym; nothing when the keyboard has none.
    virtual std::optional<unsigned> codigo(std::string_view keysym) = 0;
    // False when another program holds the grab already.
    virtual bool capturar(const Captura& captura) = 0;
    // Releases a grab of this program only.
    virtual void soltar(const Captura& captura) = 0;
};

// The registered combinations of the page, by their texts as registered. Every
// text is answered in the event exactly as the page gave it.
class AtalhosGlobais {
  public:
    using Disparo = std::function<void(const std::string& atalho, bool pressionado)>;

    AtalhosGlobais(Teclado& teclado, Disparo disparo);
    ~AtalhosGlobais();
    AtalhosGlobais(const AtalhosGlobais&) = delete;
    AtalhosGlobais& operator=(const AtalhosGlobais&) = delete;

    // Nothing on success, else the refusal's text. A combination registered
    // already, under any spelling, is refused and the first one keeps working.
    std::optional<std::string> registrar(std::string_view texto);
    // Releases that combination; nothing when it is not registered.
    void cancelar(std::string_view texto);
    // Releases every grab made here, and no other.
    void cancelar_todos();
    bool registrado(std::string_view texto) const;

    // A key event of the display: its key code and modifier state. A press of a
    // combination already down is the key's auto-repeat and is not reported.
    void tecla(unsigned codigo, unsigned estado, bool pressionada);

  private:
    struct Registro {
        std::string texto;
        Combinacao combinacao;
        unsigned tecla;
        std::vector<Captura> capturas;
        bool pressionado = false;
    };

    Teclado& teclado_;
    Disparo disparo_;
    std::vector<Registro> registros_;
};

// "não foi possível usar {atalho} (talvez outro programa já use)".
std::string atalho_em_uso(std::string_view texto);

// The payload of the event: {"shortcut": …, "state": "Pressed"|"Released"}.
std::string carga_disparo(const std::string& atalho, bool pressionado);

// The service's commands "register", "unregister", "unregister_all" and
// "is_registered". Without `atalhos` (no display to grab on) every registration
// is refused with `sem_teclado`, and the others find nothing registered.
std::optional<Resposta> servico_atalhos(AtalhosGlobais* atalhos, std::string_view sem_teclado,
                                        std::string_view comando, const vjson::Valor& argumentos);

}  // namespace velkora
