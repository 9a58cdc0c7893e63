// The integration switches: the tray first, then the file managers' entries
// and the start with the session as files, in that order, with the failures
// that end the call and those that do not.
#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include "app/integracao_ambiente.h"
#include "caminho_exe.h"
#include "embutido.h"
#include "integracao/aplicar.h"
#include "integracao/entradas.h"
#include "motor/win/erros.h"

namespace velkora::integracao::teste {
namespace {

// Runs `aplicar` against temporary home, configuration and data folders and a fake tray, then
// compares the tray's texts, the files on disk, their contents and their modes with what was asked
// for. The fixture joins the folders with an `EstadoIntegracao` wired to the fake tray, and tests
// go through `aplicar_com`, which can swap the reader of the program's path to force a failure or
// choose a path. Files and tray state carry over between calls within one test, and several tests
// depend on that. The language and launcher-path tests use no fixture.
constexpr const char* NEMO_COPIAR = "dados/nemo/actions/com.quorvex.velkoracopy.copiar.nemo_action";
constexpr const char* NEMO_MOVER = "dados/nemo/actions/com.quorvex.velkoracopy.mover.nemo_action";
constexpr const char* KDE_COPIAR = "dados/kio/servicemenus/com.quorvex.velkoracopy.copiar.desktop";
constexpr const char* KDE_MOVER = "dados/kio/servicemenus/com.quorvex.velkoracopy.mover.desktop";
constexpr const char* INICIO = "config/autostart/com.quorvex.velkoracopy.desktop";

// The label is the file name itself, so script("Copy with Velkora") is
// "dados/nautilus/scripts/Copy with Velkora". A change of language therefore changes which script
// files exist, while the Nemo and KDE names stay the same.
std::string script(std::string_view rotulo) {
    return "dados/nautilus/scripts/" + std::string(rotulo);
}

// Reads the path with the reader that `aplicar_com` uses by default, so expected and written
// command lines agree wherever the test binary lies. A filled result is an error. The check is an
// EXPECT because gtest's ASSERT macros need a function that returns void.
std::string exe_proprio() {
    std::string exe;
    EXPECT_FALSE(caminho_exe(exe));
    return exe;
}

constexpr const char* ICONE = "dados/icons/hicolor/128x128/apps/com.quorvex.velkoracopy.png";

class Aplicar : public AmbienteIntegracao {
  protected:
    // The entries' files; the icon they name is looked at on its own, and it
    // stays once written.
    std::vector<std::string> arquivos() const {
        // The qualified call reaches the base's listing, which this method hides; without the
        // qualifier it would call itself.
        auto n = AmbienteIntegracao::arquivos();
        // Matching by suffix drops the icon under "dados" and also under "casa/.local/share",
        // where it lands when the default folders are used.
        std::erase_if(n, [](const std::string& a) {
            return a.ends_with("icons/hicolor/128x128/apps/com.quorvex.velkoracopy.png");
        });
        return n;
    }

    void SetUp() override {
        AmbienteIntegracao::SetUp();
        // `ligar` hands `estado_` the addresses of members of `bandeja_`, so the fake tray has to
        // stay in place for as long as `aplicar` is called with that state.
        bandeja_.ligar(estado_);
    }

    std::optional<std::string> aplicar_com(const Integracao& pedido,
                                           const LerCaminhoExe& ler = caminho_exe) {
        return aplicar(estado_, pedido, ler);
    }

    // The files that the switches leave, in the order `arquivos` gives.
    static std::vector<std::string> esperados(const Integracao& pedido) {
        // Built from the request alone: the tray switch adds nothing because it leaves no file.
        // With the menu and the session start both on there are seven paths, one under "config"
        // and six under "dados"; with both off the list is empty.
        std::vector<std::string> n;
        if (pedido.iniciar_com_sessao) n.push_back(INICIO);
        if (pedido.menu) {
            const auto& t = textos(pedido.idioma);
            n.insert(n.end(), {KDE_COPIAR, KDE_MOVER, script(t.copiar), script(t.mover),
                               NEMO_COPIAR, NEMO_MOVER});
        }
        // The order has to match the sorted listing whatever the labels of the language are, since
        // the vectors are compared element by element.
        std::sort(n.begin(), n.end());
        return n;
    }

    EstadoIntegracao estado_;
    BandejaFalsa bandeja_;
};

TEST(Idioma, SoEnEEsExatos) {
    // The text is matched whole, with no trimming, case folding or cutting of a region: "en-US"
    // and "EN" do not become English, and "es " with its blank does not become Spanish. What does
    // not match, a missing value included, gives Portuguese.
    const std::pair<std::optional<std::string>, Idioma> casos[] = {
        {"en", Idioma::ingles},
        {"es", Idioma::espanhol},
        {"pt", Idioma::portugues},
        {"EN", Idioma::portugues},
        {"en-US", Idioma::portugues},
        {"", Idioma::portugues},
        {std::nullopt, Idioma::portugues},
        {"es ", Idioma::portugues},
    };
    for (const auto& [texto, idioma] : casos)
        EXPECT_EQ(idioma_de(texto), idioma) << texto.value_or("(nenhum)");
}

TEST_F(Aplicar, ArquivosDeCadaCombinacaoETrocaDeIdioma) {
    const auto exe = exe_proprio();
    // One after the other, so each case also takes away what the one before wrote.
    std::vector<Integracao> casos;
    // Within a language the order is neither, start, menu, both. The next language thus begins
    // with everything off while the scripts still bear the previous language's labels, so that
    // removal has to look beyond the labels of the language asked for.
    for (const auto idioma : IDIOMAS)
        for (const bool menu : {false, true})
            for (const bool inicio : {false, true})
                casos.push_back({menu, false, inicio, idioma});
    // Takes away what the last language's final case wrote, which no other case would check.
    casos.push_back({false, false, false, Idioma::portugues});

    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << "menu " << c.menu << " inicio " << c.iniciar_com_sessao
                                          << " idioma " << static_cast<int>(c.idioma));
        // These two are ASSERTs because each case starts from the files of the one before; going
        // on after a failure would blame later cases for it.
        ASSERT_EQ(aplicar_com(c), std::nullopt);
        ASSERT_EQ(arquivos(), esperados(c));
        const auto& t = textos(c.idioma);
        if (c.menu) {
            // Nemo's line has single quotes, `--uris` and %U, KDE's has double quotes and %F.
            // Writing the quotes around the bare path is right only while the test binary's own
            // path holds nothing that needs escaping.
            const std::string nemo = "'" + exe + "' --uris ";
            const std::string kde = "\"" + exe + "\" ";
            for (const auto& [arquivo, rotulo, exec] :
                 {std::tuple{NEMO_COPIAR, t.copiar, nemo + "--copiar -- %U"},
                  std::tuple{NEMO_MOVER, t.mover, nemo + "--mover -- %U"},
                  std::tuple{KDE_COPIAR, t.copiar, kde + "--copiar -- %F"},
                  std::tuple{KDE_MOVER, t.mover, kde + "--mover -- %F"}}) {
                const auto texto = ler(raiz_ / arquivo);
                // Comparing with a list of one also requires that a single line sets the key; a
                // second "Name=" or "Exec=" anywhere in the file would fail here.
                EXPECT_EQ(valores(texto, "Name"), std::vector<std::string>{std::string(rotulo)});
                EXPECT_EQ(valores(texto, "Exec"), std::vector<std::string>{exec});
            }
            for (const auto& [rotulo, opcao] :
                 {std::pair{t.copiar, "--copiar"}, std::pair{t.mover, "--mover"}}) {
                const auto texto = ler(raiz_ / script(rotulo));
                EXPECT_TRUE(texto.starts_with("#!/bin/sh\n")) << texto;
                // The ending is checked from its line break on, so the exec is a line of its own
                // and the last one. The quoted "$@" hands on each selected item as one argument.
                EXPECT_TRUE(texto.ends_with("\nexec '" + exe + "' " + opcao + " -- \"$@\"\n"))
                    << texto;
                EXPECT_EQ(modo(raiz_ / script(rotulo)), 0755u);
            }
            // KDE's entry is expected to be executable, as the scripts are, and Nemo's a plain
            // file. `modo` gives 0 for a file it cannot stat, so a missing one fails too.
            EXPECT_EQ(modo(raiz_ / KDE_COPIAR), 0755u);
            EXPECT_EQ(modo(raiz_ / NEMO_COPIAR), 0644u);
        }
        if (c.iniciar_com_sessao) {
            const auto texto = ler(raiz_ / INICIO);
            EXPECT_EQ(valores(texto, "Exec"),
                      std::vector<std::string>{"\"" + exe + "\" --bandeja"});
            EXPECT_EQ(valores(texto, "Type"), std::vector<std::string>{"Application"});
        }
    }
}

TEST_F(Aplicar, BandejaNoIdiomaOpcaoEIcone) {
    const struct {
        Idioma idioma;
        bool bandeja;
        std::vector<std::string> textos;
    } casos[] = {
        {Idioma::ingles, true, {"Open Velkora Copy", "Pause or resume all", "Quit"}},
        {Idioma::espanhol, false, {"Abrir Velkora Copy", "Pausar o reanudar todo", "Salir"}},
        {Idioma::portugues, true, {"Abrir o Velkora Copy", "Pausar ou retomar tudo", "Sair"}},
    };
    // Grows by one per case and is compared whole, so after the third case the icon must have been
    // told exactly true, false, true: one request a call, none skipped or repeated.
    std::vector<bool> pedidos;
    for (const auto& c : casos) {
        // Menu and session start are off, which leaves the tray's part as the one with something
        // to show. The Portuguese case comes last because its texts equal the initial ones; after
        // the Spanish case they prove a rewrite.
        ASSERT_EQ(aplicar_com({false, c.bandeja, false, c.idioma}), std::nullopt);
        EXPECT_EQ(bandeja_.textos(), c.textos);
        EXPECT_EQ(estado_.bandeja.load(), c.bandeja);
        pedidos.push_back(c.bandeja);
        EXPECT_EQ(bandeja_.icone.pedidos, pedidos);
    }

    // Fewer items and no icon (the tray could not be built): what is there is worded.
    EstadoIntegracao sem_icone;
    ItemFalso so_um{"Abrir o Velkora Copy"};
    // The icon is left unset and there is one item instead of three. The call must still succeed,
    // word that item as the first of the three, and store the tray option.
    sem_icone.itens_menu = {&so_um};
    ASSERT_EQ(aplicar(sem_icone, {false, true, false, Idioma::ingles}), std::nullopt);
    EXPECT_EQ(so_um.texto, "Open Velkora Copy");
    EXPECT_TRUE(sem_icone.bandeja.load());
}

TEST_F(Aplicar, ArquivoNoLugarDeUmaPastaParaOsPassosSeguintes) {
    const Integracao tudo{true, true, true, Idioma::ingles};
    const auto& t = textos(Idioma::ingles);
    const struct {
        const char* obstaculo;
        // What the steps before the blocked one leave behind, which shows their order: Nautilus,
        // Nemo, KDE, then the session start. With "dados/kio" blocked, the scripts and Nemo's
        // actions are there and nothing later is.
        std::vector<std::string> escritos;
    } casos[] = {
        {"dados/nautilus", {}},
        {"dados/nemo/actions", {script(t.copiar), script(t.mover)}},
        {"dados/kio", {script(t.copiar), script(t.mover), NEMO_COPIAR, NEMO_MOVER}},
        {"config/autostart",
         {KDE_COPIAR, KDE_MOVER, script(t.copiar), script(t.mover), NEMO_COPIAR, NEMO_MOVER}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.obstaculo);
        std::filesystem::remove_all(raiz_ / "dados");
        std::filesystem::remove_all(raiz_ / "config");
        // A plain file where a folder is needed makes creating anything below it fail with
        // ENOTDIR, whose text the call must return.
        escrever(raiz_ / c.obstaculo, "não é pasta");
        // Option, texts and recorded requests go back to their first values, so the checks at the
        // end of the loop can be met only by this case's own call.
        estado_.bandeja.store(false);
        bandeja_ = {};
        bandeja_.ligar(estado_);

        EXPECT_EQ(aplicar_com(tudo), motor::texto_erro_windows({ENOTDIR}));
        auto esperado = c.escritos;
        // The obstacle is a file itself and shows up in the listing. For "dados/nemo/actions" that
        // makes three entries: the two scripts and the obstacle.
        esperado.push_back(c.obstaculo);
        std::sort(esperado.begin(), esperado.end());
        EXPECT_EQ(arquivos(), esperado);
        // The tray's part ran before and stays.
        EXPECT_EQ(bandeja_.textos(),
                  (std::vector<std::string>{t.bandeja.begin(), t.bandeja.end()}));
        EXPECT_TRUE(estado_.bandeja.load());
        EXPECT_EQ(bandeja_.icone.pedidos, std::vector<bool>{true});
    }
}

TEST_F(Aplicar, CaminhoDoProgramaIlegivel) {
    // Writes the entries and the session start with the real reader, so the failing call below has
    // files it could wrongly remove.
    ASSERT_EQ(aplicar_com({true, false, true, Idioma::portugues}), std::nullopt);
    const auto antes = arquivos();

    // The first reading fails: no file is touched, not even to take one away.
    const LerCaminhoExe falha = [](std::string&) { return std::optional<std::string>("sem exe"); };
    // Both file switches are off here, which would normally remove everything. The reader's error
    // comes back as it is, and the tray has already taken the new language and option.
    EXPECT_EQ(aplicar_com({false, true, false, Idioma::ingles}, falha), "sem exe");
    EXPECT_EQ(arquivos(), antes);
    EXPECT_EQ(bandeja_.abrir.texto, "Open Velkora Copy");
    EXPECT_TRUE(estado_.bandeja.load());

    // The second, for the start with the session: the entries are written, it is not.
    std::filesystem::remove_all(raiz_ / "config");
    // With menu and session start both on, the path is read twice in one call, once for each. The
    // counter lets the first reading succeed and fails the second.
    int leituras = 0;
    const LerCaminhoExe segunda = [&leituras](std::string& c) -> std::optional<std::string> {
        if (++leituras == 2) return "sem exe";
        c = "/opt/velkora";
        return std::nullopt;
    };
    EXPECT_EQ(aplicar_com({true, false, true, Idioma::espanhol}, segunda), "sem exe");
    EXPECT_EQ(leituras, 2);
    // The Portuguese scripts of the first call were still on disk, so this exact match also shows
    // that the switch to Spanish took them away before the second reading failed.
    EXPECT_EQ(arquivos(), esperados({true, false, false, Idioma::espanhol}));
}

TEST_F(Aplicar, EscritaERemocaoPoupamUmScriptAlheioDeMesmoNome) {
    // Bears the English label but not the mark our scripts start with. Both calls below are in
    // Portuguese, yet removal goes through the labels of the other languages as well and so comes
    // across this file.
    const auto alheio = raiz_ / script("Copy with Velkora");
    escrever(alheio, "#!/bin/sh\necho meu\n");
    ASSERT_EQ(aplicar_com({true, false, false, Idioma::portugues}), std::nullopt);
    ASSERT_EQ(aplicar_com({false, false, false, Idioma::portugues}), std::nullopt);
    EXPECT_EQ(arquivos(), std::vector<std::string>{script("Copy with Velkora")});
    EXPECT_EQ(ler(alheio), "#!/bin/sh\necho meu\n");

    // Nor does writing the entries of that language replace it; the others are written.
    ASSERT_EQ(aplicar_com({true, false, false, Idioma::ingles}), std::nullopt);
    EXPECT_EQ(ler(alheio), "#!/bin/sh\necho meu\n");
    // The names match the full English set although the copy script is still the foreign one,
    // which is why its content is checked separately.
    EXPECT_EQ(arquivos(), esperados({true, false, false, Idioma::ingles}));
    EXPECT_TRUE(ler(raiz_ / script("Move with Velkora")).starts_with(MARCA_SCRIPT));
    // Ours of that name is rewritten as usual.
    escrever(raiz_ / script("Move with Velkora"), std::string(MARCA_SCRIPT) + "exit 1\n");
    ASSERT_EQ(aplicar_com({true, false, false, Idioma::ingles}), std::nullopt);
    EXPECT_NE(ler(raiz_ / script("Move with Velkora")).find("--mover"), std::string::npos);
}

TEST_F(Aplicar, IconeDoProgramaComAsEntradas) {
    const auto png = icone_padrao_png();
    const std::string icone(reinterpret_cast<const char*>(png.data()), png.size());
    // The tray alone needs no icon file; either of the two file switches on its own does, as the
    // loop checks.
    ASSERT_EQ(aplicar_com({false, true, false, Idioma::portugues}), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(raiz_ / ICONE));
    for (const Integracao& c : {Integracao{true, false, false, Idioma::portugues},
                                Integracao{false, false, true, Idioma::ingles}}) {
        // Clears the icon of the round before, since it is not removed with the entries and would
        // otherwise pass for this round's.
        std::filesystem::remove_all(raiz_ / "dados");
        ASSERT_EQ(aplicar_com(c), std::nullopt);
        EXPECT_EQ(ler(raiz_ / ICONE), icone);
        EXPECT_EQ(modo(raiz_ / ICONE), 0644u);
    }
    // Entries that could not be written bring no icon.
    std::filesystem::remove_all(raiz_ / "dados");
    escrever(raiz_ / "dados/nautilus", "não é pasta");
    // The blocked Nautilus folder ends the call in the menu's step, so neither the session start
    // that was also asked for nor the icon is reached.
    EXPECT_EQ(aplicar_com({true, false, true, Idioma::portugues}),
              motor::texto_erro_windows({ENOTDIR}));
    EXPECT_FALSE(std::filesystem::exists(raiz_ / ICONE));
}

TEST_F(Aplicar, PastasPadraoEVariavelRelativaIgnorada) {
    unsetenv("XDG_CONFIG_HOME");
    // A relative value counts as unset, so the data folder falls back to the one under HOME. Were
    // it used, the files would land below the working folder and be absent from this listing.
    setenv("XDG_DATA_HOME", "relativo", 1);
    ASSERT_EQ(aplicar_com({true, false, true, Idioma::portugues}), std::nullopt);
    const auto t = textos(Idioma::portugues);
    // Spelled out because `esperados` builds on the XDG folders, and already in sorted order, as
    // the listing is.
    std::vector<std::string> esperado = {
        "casa/.config/autostart/com.quorvex.velkoracopy.desktop",
        "casa/.local/share/kio/servicemenus/com.quorvex.velkoracopy.copiar.desktop",
        "casa/.local/share/kio/servicemenus/com.quorvex.velkoracopy.mover.desktop",
        "casa/.local/share/nautilus/scripts/" + std::string(t.copiar),
        "casa/.local/share/nautilus/scripts/" + std::string(t.mover),
        "casa/.local/share/nemo/actions/com.quorvex.velkoracopy.copiar.nemo_action",
        "casa/.local/share/nemo/actions/com.quorvex.velkoracopy.mover.nemo_action",
    };
    EXPECT_EQ(arquivos(), esperado);
}

// A program running from the updater's layout is named through `atual`, so the
// entries start whichever release an update puts there.
TEST_F(Aplicar, NaInstalacaoDoAtualizadorAsEntradasNomeiamAtual) {
    const std::string instalado = raiz_ / "instalado";
    const std::string programa = instalado + "/versoes/1.0.0/velkora-copy";
    escrever(programa, "");
    // The link's target is relative to the folder that holds the link. Writing the program first
    // also creates "instalado", which the link needs.
    std::filesystem::create_directory_symlink("versoes/1.0.0", instalado + "/atual");
    const LerCaminhoExe ler_programa = [&](std::string& c) {
        c = programa;
        return std::optional<std::string>();
    };
    ASSERT_EQ(aplicar_com({true, false, true, Idioma::portugues}, ler_programa), std::nullopt);
    // The reader gives the path under "versoes/1.0.0", but the entries must name the one through
    // `atual`, so they stay valid once the link points to another release.
    const std::string lancador = instalado + "/atual/velkora-copy";
    EXPECT_EQ(valores(ler(raiz_ / INICIO), "Exec"),
              std::vector<std::string>{"\"" + lancador + "\" --bandeja"});
    EXPECT_EQ(valores(ler(raiz_ / KDE_COPIAR), "Exec"),
              std::vector<std::string>{"\"" + lancador + "\" --copiar -- %F"});
    EXPECT_EQ(valores(ler(raiz_ / NEMO_MOVER), "Exec"),
              std::vector<std::string>{"'" + lancador + "' --uris --mover -- %U"});
    EXPECT_NE(ler(raiz_ / script(textos(Idioma::portugues).copiar)).find("exec '" + lancador + "'"),
              std::string::npos);
}

// Only a layout whose `atual` leads to the program's own release counts.
TEST(CaminhoLancador, SoPelaLigacaoQueLevaAoPrograma) {
    PastaTemporaria raiz;
    const std::string r = raiz.caminho();
    for (const char* versao : {"1.0.0", "1.1.0"}) {
        std::filesystem::create_directories(r + "/versoes/" + std::string(versao));
        std::ofstream(r + "/versoes/" + std::string(versao) + "/velkora-copy");
    }
    // Same depth and release name, but the parent is not "versoes", so the path must come back
    // unchanged.
    std::filesystem::create_directories(r + "/outra/1.0.0");
    std::filesystem::create_directory_symlink("versoes/1.0.0", r + "/atual");
    const std::string v1 = r + "/versoes/1.0.0/velkora-copy";
    const std::string v2 = r + "/versoes/1.1.0/velkora-copy";
    EXPECT_EQ(caminho_lancador(v1), r + "/atual/velkora-copy");
    EXPECT_EQ(raiz_instalacao(v1), r);
    // `atual` leads to another release, or the folder is not the layout's.
    EXPECT_EQ(caminho_lancador(v2), v2);
    EXPECT_EQ(caminho_lancador(r + "/outra/1.0.0/velkora-copy"), r + "/outra/1.0.0/velkora-copy");
    EXPECT_EQ(caminho_lancador("/usr/bin/velkora-copy"), "/usr/bin/velkora-copy");
    // `atual` a folder of its own rather than the link.
    std::filesystem::remove(r + "/atual");
    std::filesystem::create_directory(r + "/atual");
    EXPECT_EQ(caminho_lancador(v1), v1);
    EXPECT_EQ(raiz_instalacao(v1), std::nullopt);
}

}  // namespace
}  // namespace velkora::integracao::teste
