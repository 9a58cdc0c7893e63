/*
 * Follows a global shortcut from text to event: the text is parsed, turned into one grab per lock
 * state, held on a fake keyboard and reported as Pressed or Released when key events are fed in by
 * hand. Montagem joins the fake keyboard to the registry and collects what the callback reports,
 * so tests can compare both the grabs held and the firings. The last tests enter through the
 * command layer, once with a null pointer in place of the registry. Key events fire nothing until
 * a registration has succeeded, so tests that expect firings register first.
 */
#include "lib/atalhos_globais.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velkora {
namespace {

TEST(Combinacao, LeOsTextosQueOServicoAceita) {
    const struct {
        const char* texto;
        unsigned modificadores;
        const char* tecla;
        const char* keysym;
    } aceitos[] = {
        {"Ctrl+Alt+P", MOD_CTRL | MOD_ALT, "P", "p"},
        {"Ctrl+Shift+Space", MOD_CTRL | MOD_SHIFT, "Space", "space"},
        {"alt+ctrl+p", MOD_CTRL | MOD_ALT, "P", "p"},
        {"Control+Super+7", MOD_CTRL | MOD_SUPER, "7", "7"},
        {"Ctrl+F1", MOD_CTRL, "F1", "F1"},
        {"Alt+f24", MOD_ALT, "F24", "F24"},
        {"F5", 0, "F5", "F5"},
    };
    // Parsing normalises case and modifier order, so "alt+ctrl+p" equals "Ctrl+Alt+P". The keysym
    // is a separate spelling: letters and Space become lower case, while F1 to F24 keep their
    // capital.
    for (const auto& c : aceitos) {
        auto lida = ler_combinacao(c.texto);
        ASSERT_TRUE(lida) << c.texto << ": " << lida.erro();
        EXPECT_EQ(*lida, (Combinacao{c.modificadores, c.tecla})) << c.texto;
        EXPECT_EQ(nome_keysym(*lida), c.keysym) << c.texto;
    }
}

// The key must come last, exactly once, after distinct modifiers. Function keys stop at F24 and
// take no leading zero, so F0, F01 and F25 all fail.
TEST(Combinacao, RecusaOQueNaoEUmaCombinacao) {
    for (const char* texto : {"Ctrl+Numpad1", "Ctrl+F25", "Ctrl+F0", "Ctrl+F01", "Ctrl+Enter",
                              "Ctrl+Ctrl+P", "Ctrl+P+Alt", "Ctrl+", "+P", "", "Ctrl++", "Ctrl+AB",
                              "Ctrl+Alt", "Hyper+P", "Ctrl+Alt+Ç"}) {
        auto lida = ler_combinacao(texto);
        ASSERT_FALSE(lida) << texto;
        // The message repeats the text exactly as given, not a normalised form, and does so even
        // for the empty string.
        EXPECT_EQ(lida.erro(), std::string("combinação inválida: ") + texto);
    }
}

TEST(Combinacao, CadaCombinacaoComESemAsTravas) {
    // The masks are Ctrl 4, Alt 8, Shift 1, Super 64, NumLock 16 and CapsLock 2. Ctrl+Alt is 12,
    // and adding 2, 16 or both gives 14, 28 and 30. The order of the result is part of the check.
    const Mascaras x{4, 8, 1, 64, 16, 2};
    EXPECT_EQ(variantes(x, MOD_CTRL | MOD_ALT), (std::vector<unsigned>{12, 14, 28, 30}));
    EXPECT_EQ(variantes(x, 0), (std::vector<unsigned>{0, 2, 16, 18}));
    // A keymap without NumLock: two states, not four with repeats.
    const Mascaras sem_num{4, 8, 1, 64, 0, 2};
    EXPECT_EQ(variantes(sem_num, MOD_SHIFT | MOD_SUPER), (std::vector<unsigned>{65, 67}));
}

// A display's keyboard as the registrations see it: the grabs held by this
// program and those held by others.
class TecladoFalso final : public Teclado {
  public:
    // Keysym to key code. A keysym left out stands for a key this keyboard lacks, which the Ctrl+Q
    // case depends on.
    std::map<std::string, unsigned> codigos{{"p", 33}, {"v", 55}, {"space", 65}, {"F1", 67}};
    std::set<std::pair<unsigned, unsigned>> de_outros;
    std::set<std::pair<unsigned, unsigned>> nossas;
    // A list rather than a set, so that the order of releases and any repeated release stay
    // visible to the tests.
    std::vector<std::pair<unsigned, unsigned>> soltas;

    Mascaras mascaras() override { return {4, 8, 1, 64, 16, 2}; }
    std::optional<unsigned> codigo(std::string_view keysym) override {
        auto it = codigos.find(std::string(keysym));
        if (it == codigos.end()) return std::nullopt;
        return it->second;
    }
    // A grab conflicts only on the exact pair of key and state, so another program can hold a
    // single lock variant and make a registration fail halfway.
    bool capturar(const Captura& c) override {
        if (de_outros.contains({c.tecla, c.estado})) return false;
        nossas.insert({c.tecla, c.estado});
        return true;
    }
    // Logged even when the pair was not held, so a release of something never grabbed would show
    // up in soltas.
    void soltar(const Captura& c) override {
        soltas.emplace_back(c.tecla, c.estado);
        nossas.erase({c.tecla, c.estado});
    }
};

struct Montagem {
    TecladoFalso teclado;
    std::vector<std::string> disparos;
    // The callback captures this, so a Montagem must stay where it was built. Being declared last,
    // atalhos is constructed after the keyboard and the list it uses and destroyed before them.
    AtalhosGlobais atalhos{
        teclado, [this](const std::string& atalho, bool pressionado) {
            disparos.push_back(atalho + (pressionado ? " Pressed" : " Released"));
        }};
};

using Capturas = std::set<std::pair<unsigned, unsigned>>;

TEST(AtalhosGlobais, RegistraAsQuatroVariantesDaTeclaFisica) {
    Montagem m;
    EXPECT_EQ(m.atalhos.registrar("Ctrl+Alt+P"), std::nullopt);
    EXPECT_EQ(m.teclado.nossas, (Capturas{{33, 12}, {33, 14}, {33, 28}, {33, 30}}));
    EXPECT_TRUE(m.atalhos.registrado("Ctrl+Alt+P"));
    EXPECT_TRUE(m.atalhos.registrado("alt+ctrl+p"));
    EXPECT_FALSE(m.atalhos.registrado("Ctrl+P"));
}

TEST(AtalhosGlobais, RecusasDeixamAsOutrasCombinacoesComoEstavam) {
    Montagem m;
    // The variants of Ctrl+Shift are 5, 7, 21 and 23. Blocking 21 lets the first two grabs succeed
    // before the refusal, which forces a rollback.
    m.teclado.de_outros.insert({55, 5 | 16});  // Ctrl+Shift+V, with NumLock on
    ASSERT_EQ(m.atalhos.registrar("Ctrl+Alt+P"), std::nullopt);
    const Capturas antes = m.teclado.nossas;
    const struct {
        const char* texto;
        std::string recusa;
    } casos[] = {
        {"Ctrl+Shift+V", "não foi possível usar Ctrl+Shift+V (talvez outro programa já use)"},
        {"Ctrl+Alt+P", "combinação já registrada: Ctrl+Alt+P"},
        {"Alt+Ctrl+p", "combinação já registrada: Alt+Ctrl+p"},
        {"Ctrl+Numpad1", "combinação inválida: Ctrl+Numpad1"},
        {"Ctrl+Q", "a tecla Q não existe neste teclado"},
    };
    // All cases share one Montagem, so each refusal must leave the grabs of Ctrl+Alt+P untouched,
    // including the two that name the same combination again. Duplicates are found by meaning, but
    // the message quotes the text as typed.
    for (const auto& c : casos) {
        EXPECT_EQ(m.atalhos.registrar(c.texto), c.recusa) << c.texto;
        EXPECT_EQ(m.teclado.nossas, antes) << c.texto;
    }
    // The grabs of Ctrl+Shift+V made before the refused one were given back.
    EXPECT_EQ(m.teclado.soltas, (std::vector<std::pair<unsigned, unsigned>>{{55, 5}, {55, 7}}));
    // The surviving shortcut must still fire, not merely keep its grabs.
    m.atalhos.tecla(33, 12, true);
    EXPECT_EQ(m.disparos, std::vector<std::string>{"Ctrl+Alt+P Pressed"});
}

TEST(AtalhosGlobais, CancelarSoltaSoAsCapturasFeitasAqui) {
    Montagem m;
    // State 4 is the first variant of Ctrl+F1, so its registration fails before any grab on key 67
    // is made, and no release of that key may follow.
    m.teclado.de_outros.insert({67, 4});
    ASSERT_EQ(m.atalhos.registrar("Ctrl+Alt+P"), std::nullopt);
    ASSERT_EQ(m.atalhos.registrar("Ctrl+Shift+Space"), std::nullopt);
    ASSERT_NE(m.atalhos.registrar("Ctrl+F1"), std::nullopt);
    // Forgets earlier releases so that the count below covers the cancellations alone: four
    // variants for each of two combinations, 8 in all.
    m.teclado.soltas.clear();

    m.atalhos.cancelar("ctrl+shift+space");
    EXPECT_EQ(m.teclado.nossas, (Capturas{{33, 12}, {33, 14}, {33, 28}, {33, 30}}));
    m.atalhos.cancelar("Ctrl+Shift+V");  // never registered
    m.atalhos.cancelar_todos();
    EXPECT_TRUE(m.teclado.nossas.empty());
    EXPECT_EQ(m.teclado.soltas.size(), 8u);
    for (const auto& solta : m.teclado.soltas)
        EXPECT_NE(solta.first, 67u);
    EXPECT_FALSE(m.atalhos.registrado("Ctrl+Alt+P"));
    // A late key event for a cancelled combination must be ignored.
    m.atalhos.tecla(33, 12, true);
    EXPECT_TRUE(m.disparos.empty());
    // Free again: it can be registered anew.
    EXPECT_EQ(m.atalhos.registrar("Ctrl+Alt+P"), std::nullopt);
}

TEST(AtalhosGlobais, UmToqueSegurado) {
    struct Tecla {
        unsigned codigo, estado;
        bool pressionada;
    };
    // A press is matched on key and modifiers with the lock bits removed: 30 without 16 and 2 is
    // 12, but 13 adds Shift and does not match. A release ends the held shortcut by key code
    // alone, since the modifiers may already be up, and auto-repeat presses in between report
    // nothing.
    const struct {
        const char* nome;
        std::vector<Tecla> teclas;
        std::vector<std::string> disparos;
    } casos[] = {
        {"pressed once while held, released once",
         {{33, 12, true}, {33, 12, true}, {33, 12, true}, {33, 12, false}},
         {"Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released"}},
        {"with NumLock and CapsLock on",
         {{33, 12 | 16 | 2, true}, {33, 30, false}},
         {"Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released"}},
        {"the modifiers let go before the key",
         {{33, 12, true}, {33, 0, false}},
         {"Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released"}},
        {"pressed again after the release",
         {{33, 12, true}, {33, 12, false}, {33, 12, true}, {33, 12, false}},
         {"Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released", "Ctrl+Alt+P Pressed",
          "Ctrl+Alt+P Released"}},
        {"the same key with other modifiers", {{33, 4, true}, {33, 13, true}, {33, 4, false}}, {}},
        {"another key", {{55, 12, true}, {55, 12, false}}, {}},
        {"a release without its press", {{33, 12, false}}, {}},
        {"the other combination of the key",
         {{65, 5, true}, {65, 5, false}},
         {"Ctrl+Shift+Space Pressed", "Ctrl+Shift+Space Released"}},
    };
    for (const auto& c : casos) {
        // A fresh Montagem per case keeps a key left held in one case from affecting the next.
        Montagem m;
        ASSERT_EQ(m.atalhos.registrar("Ctrl+Alt+P"), std::nullopt);
        ASSERT_EQ(m.atalhos.registrar("Ctrl+Shift+Space"), std::nullopt);
        for (const auto& t : c.teclas)
            m.atalhos.tecla(t.codigo, t.estado, t.pressionada);
        EXPECT_EQ(m.disparos, c.disparos) << c.nome;
    }
}

TEST(ServicoAtalhos, SemTecladoTodoRegistroERecusado) {
    const auto r = servico_atalhos(nullptr, ATALHOS_SEM_JANELA, "register",
                                   vjson::Valor{{"shortcut", "Ctrl+Alt+P"}});
    // Two layers are checked: the outer value says whether the command is known, the inner one
    // whether it succeeded. Here register is known but fails with the reason passed in.
    ASSERT_TRUE(r.has_value());
    ASSERT_FALSE(*r);
    EXPECT_EQ(r->erro().texto, ATALHOS_SEM_JANELA);
    // Without a keyboard there is nothing to release, so both commands succeed with null instead
    // of failing.
    for (const char* comando : {"unregister_all", "unregister"}) {
        auto nada = servico_atalhos(nullptr, ATALHOS_SEM_JANELA, comando,
                                    vjson::Valor{{"shortcut", "Ctrl+Alt+P"}});
        ASSERT_TRUE(nada.has_value() && *nada) << comando;
        EXPECT_TRUE((**nada).is_null()) << comando;
    }
    auto registrado = servico_atalhos(nullptr, ATALHOS_SEM_JANELA, "is_registered",
                                      vjson::Valor{{"shortcut", "Ctrl+Alt+P"}});
    ASSERT_TRUE(registrado.has_value() && *registrado);
    EXPECT_EQ(**registrado, vjson::Documento(false));
    // An unknown command gives an empty outer value, which differs from a known command that
    // failed.
    EXPECT_FALSE(servico_atalhos(nullptr, ATALHOS_SEM_JANELA, "outro", vjson::Valor::object()));
}

TEST(ServicoAtalhos, RegistraPeloTeclado) {
    Montagem m;
    const auto registrar = [&](vjson::Valor argumentos) {
        return servico_atalhos(&m.atalhos, ATALHOS_SEM_X11, "register", argumentos);
    };
    auto ok = registrar({{"shortcut", "Ctrl+Alt+P"}});
    ASSERT_TRUE(ok.has_value() && *ok);
    auto repetido = registrar({{"shortcut", "Ctrl+Alt+P"}});
    ASSERT_TRUE(repetido.has_value() && !*repetido);
    EXPECT_EQ(repetido->erro().texto, "combinação já registrada: Ctrl+Alt+P");
    // A missing argument is reported as an inner error naming the command and the key, so the
    // command still counts as handled.
    auto sem_chave = registrar(vjson::Valor::object());
    ASSERT_TRUE(sem_chave.has_value() && !*sem_chave);
    EXPECT_EQ(sem_chave->erro().texto,
              "command plugin:global-shortcut|register missing required key shortcut");

    auto sim = servico_atalhos(&m.atalhos, ATALHOS_SEM_X11, "is_registered",
                               vjson::Valor{{"shortcut", "Ctrl+Alt+P"}});
    EXPECT_EQ(**sim, vjson::Documento(true));
    (void)servico_atalhos(&m.atalhos, ATALHOS_SEM_X11, "unregister_all", vjson::Valor::object());
    EXPECT_TRUE(m.teclado.nossas.empty());
}

TEST(ServicoAtalhos, CargaDoEvento) {
    // Compared as text, so the order of the keys and the absence of spaces matter too.
    EXPECT_EQ(carga_disparo("Ctrl+Alt+P", true), R"({"shortcut":"Ctrl+Alt+P","state":"Pressed"})");
    EXPECT_EQ(carga_disparo("Ctrl+Alt+P", false),
              R"({"shortcut":"Ctrl+Alt+P","state":"Released"})");
}

}  // namespace
}  // namespace velkora
