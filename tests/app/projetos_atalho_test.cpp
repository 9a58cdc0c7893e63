// The desktop launcher of a project: its folder, its file name and a text in
// which the project's name can add no line and no argument.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/projetos_ambiente.h"
#include "embutido.h"
#include "projetos/atalho.h"
#include "projetos/loja.h"

namespace velkora::projetos::teste {
namespace {

// Checks the desktop launcher from the choice of folder to the bytes written. Most tests save a
// project with gravar_projeto and then call criar, which makes the launcher from the project's id
// and collects in marcados_ the paths handed to the callback. The result is read back from disk
// and split into lines, so that a name able to start a line of its own would show up as an extra
// key. SetUp sends the desktop to a folder under raiz_ that does not exist yet, which lets a test
// see whether a refused call created it.
class Atalho : public AmbienteProjetos {
  protected:
    void SetUp() override {
        AmbienteProjetos::SetUp();
        setenv("XDG_DESKTOP_DIR", area().c_str(), 1);
    }

    std::string area() const { return raiz_ / "mesa"; }

    Resultado<std::string> criar(std::string_view id) {
        return criar_atalho(id, [this](const std::string& c) { marcados_.push_back(c); });
    }

    static std::string executavel() {
        char buf[4096];
        // readlink adds no terminating zero, so the string is built from the returned length; a
        // failure gives an empty string.
        const auto n = readlink("/proc/self/exe", buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }

    static std::vector<std::string> linhas(const std::string& texto) {
        std::vector<std::string> saida;
        std::istringstream s(texto);
        // A newline at the end of the text adds no empty last line, so the size is the number of
        // lines written.
        for (std::string l; std::getline(s, l);)
            saida.push_back(l);
        return saida;
    }

    static std::vector<std::string> com_chave(const std::string& texto, const std::string& chave) {
        std::vector<std::string> saida;
        for (const auto& l : linhas(texto))
            if (l.starts_with(chave + "=")) saida.push_back(l);
        return saida;
    }

    std::vector<std::string> marcados_;
};

// Each of the nine becomes one hyphen, so the length is kept: "Fotos/2024: casa" turns into
// "Fotos-2024- casa". The zero byte is replaced as well, and its case needs the explicit length 3
// because a plain literal would end at "a". Spaces and dots at the ends stay.
TEST(NomeAtalho, NoveCaracteresViramHifen) {
    const struct {
        std::string nome, atalho;
    } casos[] = {
        {"Fotos/2024: casa", "Fotos-2024- casa"}, {"<>:\"/\\|?*", "---------"},
        {"Cópia de ação", "Cópia de ação"},       {" a.b ", " a.b "},
        {std::string("a\0b", 3), "a-b"},          {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nome_atalho(c.nome), c.atalho) << c.nome;
}

TEST_F(Atalho, PastaDaAreaDeTrabalho) {
    EXPECT_EQ(pasta_area_de_trabalho(), area());

    // Without the variable, and with no user-dirs.dirs written so far, the answer falls back to
    // Desktop in the home folder.
    unsetenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(pasta_area_de_trabalho(), raiz_ / "casa/Desktop");

    // Blanks around the key and the equals sign are accepted, and escaped quotes are undone. A
    // relative path, a quote left open and a commented line all lead to the fallback.
    const struct {
        std::string user_dirs, pasta;
    } casos[] = {
        {"# gerado\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Área de Trabalho\"\n",
         raiz_ / "casa/Área de Trabalho"},
        {"  XDG_DESKTOP_DIR = \"/mesa/\\\"q\\\"\"", "/mesa/\"q\""},
        {"XDG_DESKTOP_DIR=\"$HOME\"", raiz_ / "casa"},
        {"XDG_DESKTOP_DIR=\"relativo\"\n", raiz_ / "casa/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/aberto\n", raiz_ / "casa/Desktop"},
        {"#XDG_DESKTOP_DIR=\"/x\"\n", raiz_ / "casa/Desktop"},
    };
    for (const auto& c : casos) {
        // Each case replaces the same file, so the function has to read it again on every call.
        escrever(raiz_ / "config/user-dirs.dirs", c.user_dirs);
        EXPECT_EQ(pasta_area_de_trabalho(), c.pasta) << c.user_dirs;
    }
}

TEST(TextoLancador, ExecSoComOProgramaEOId) {
    const auto texto = texto_lancador(" a\\b\n[x]\r\tc", "/opt/v k/\"$`\\%/velkora", "p1");
    EXPECT_EQ(texto,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=\\sa\\\\b\\n[x]\\r\\tc\n"
              "Comment=Executar o projeto  a\\\\b\\n[x]\\r\\tc no Velkora Copy\n"
              R"(Exec=/bin/sh -c "exec \\"\\$0\\" \\"\\$@\\"" "/opt/v k/\\"\\$\\`\\\\%%/velkora")"
              " --projeto p1\n"
              "Icon=com.quorvex.velkoracopy\n"
              "Terminal=false\n");
}

TEST_F(Atalho, LancadorDeUmNomeComBarraDoisPontosEQuebra) {
    // criar is given just an id, so the project has to be in the store first.
    ASSERT_TRUE(gravar_projeto(projeto("Fotos/2024: casa\nExec=/bin/rm -rf ~", "p7")));
    auto r = criar("p7");
    ASSERT_TRUE(r) << r.erro().texto;
    // The line break survives in the file name, where it is a legal character, but inside the file
    // it is written as \n.
    const auto esperado = area() + "/Fotos-2024- casa\nExec=-bin-rm -rf ~.desktop";
    EXPECT_EQ(*r, esperado);
    EXPECT_EQ(nomes(area()),
              std::vector<std::string>{"Fotos-2024- casa\nExec=-bin-rm -rf ~.desktop"});
    const auto texto = ler(esperado).value_or("");
    EXPECT_EQ(com_chave(texto, "Exec"),
              std::vector<std::string>{"Exec=\"" + executavel() + "\" --projeto p7"});
    EXPECT_EQ(com_chave(texto, "Name"),
              std::vector<std::string>{"Name=Fotos-2024- casa\\nExec=-bin-rm -rf ~"});
    // The template has eight lines, from the group header to Terminal; a ninth would mean the name
    // broke out of its own.
    EXPECT_EQ(linhas(texto).size(), 8u);
    EXPECT_EQ(modo(esperado), 0755u);
    EXPECT_EQ(marcados_, std::vector<std::string>{esperado});
}

TEST_F(Atalho, IconeDoProgramaInstalado) {
    ASSERT_TRUE(gravar_projeto(projeto("Com ícone", "i1")));
    ASSERT_TRUE(criar("i1"));
    const auto png = icone_padrao_png();
    EXPECT_EQ(ler(raiz_ / "dados/icons/hicolor/128x128/apps/com.quorvex.velkoracopy.png"),
              std::string(reinterpret_cast<const char*>(png.data()), png.size()));
}

TEST_F(Atalho, MesmoNomeMesmoArquivoEPastaCriada) {
    // Replaces the fixture's desktop with a path whose parent is missing too, so both levels have
    // to be created.
    setenv("XDG_DESKTOP_DIR", (raiz_ / "nova/mesa").c_str(), 1);
    ASSERT_TRUE(gravar_projeto(projeto("Igual", "a1")));
    ASSERT_TRUE(gravar_projeto(projeto("Igual", "a2")));
    ASSERT_TRUE(criar("a1"));
    auto r = criar("a2");
    ASSERT_TRUE(r) << r.erro().texto;
    EXPECT_EQ(*r, raiz_ / "nova/mesa/Igual.desktop");
    EXPECT_EQ(nomes(raiz_ / "nova/mesa"), std::vector<std::string>{"Igual.desktop"});
    // The second launcher took the place of the first: the one file left starts a2.
    EXPECT_EQ(com_chave(ler(*r).value_or(""), "Exec"),
              std::vector<std::string>{"Exec=\"" + executavel() + "\" --projeto a2"});
}

// The longest names a launcher can carry: the file's own name fills what the file
// system allows, and the temporary one beside it still fits.
TEST_F(Atalho, NomesNoLimiteDoSistemaDeArquivos) {
    std::string cjk;
    for (int i = 0; i < 80; ++i)
        cjk += "\xe6\xbc\xa2";
    // With the eight bytes of ".desktop" the names take 241, 255 and 248 bytes; 255 is the usual
    // limit for one name on Linux. The last name has 80 characters of three bytes, so a limit
    // counted in characters would not protect it.
    for (const auto& nome : {std::string(233, 'n'), std::string(247, 'm'), cjk}) {
        ASSERT_TRUE(gravar_projeto(projeto(nome, "longo")));
        auto r = criar("longo");
        ASSERT_TRUE(r) << nome.size() << ": " << r.erro().texto;
        EXPECT_EQ(*r, area() + "/" + nome + ".desktop");
    }
}

TEST_F(Atalho, Recusas) {
    // The file's own id is what the launcher would carry.
    escrever(arquivo("x.json"), escrever_projeto_json(projeto("x", "a;b")));
    escrever(arquivo("vazio.json"), escrever_projeto_json(projeto("v", "")));
    const struct {
        std::string id, erro;
    } casos[] = {
        {"falta", "arquivo não encontrado"},
        {"a-b", "id de projeto inválido"},
        {"x", "id de projeto inválido"},
        {"vazio", "id de projeto inválido"},
    };
    for (const auto& c : casos) {
        auto r = criar(c.id);
        ASSERT_FALSE(r) << c.id;
        EXPECT_EQ(r.erro().texto, c.erro);
    }
    EXPECT_TRUE(marcados_.empty());
    EXPECT_FALSE(existe(area()));
}

}  // namespace
}  // namespace velkora::projetos::teste
