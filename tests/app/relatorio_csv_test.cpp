// The CSV report: its exact bytes, its quoting, and the export command.
#include "copias/relatorio_csv.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/aplicacao_falsa.h"
#include "app/mensagens_sistema.h"
#include "motor/win/injecao.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

using namespace std::chrono_literals;

// Each text is wrapped in quotes and its inner quotes are doubled. One that starts with =, +, -,
// @, a tab or a carriage return also gets an apostrophe in front, so that a spreadsheet shows it
// as text and does not run it as a formula. Only the first character matters: "x=1" stays as it
// is.
TEST(RelatorioCsv, Aspas) {
    const struct {
        const char* texto;
        const char* campo;
    } casos[] = {
        {"", R"("")"},
        {"simples", R"("simples")"},
        {R"(a"b"")", R"("a""b""""")"},
        {"a;b", R"("a;b")"},
        {"=SOMA(A1)", R"x("'=SOMA(A1)")x"},
        {"+1", R"("'+1")"},
        {"-1", R"("'-1")"},
        {"@x", R"("'@x")"},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"x=1", R"("x=1")"},
        {"'já'", R"("'já'")"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(aspas_csv(c.texto), c.campo) << c.texto;
}

TEST(RelatorioCsv, BytesDeUmRelatorioPequeno) {
    motor::Resultado r;
    // An error without a destination still writes a quoted empty field, while columns that do not
    // apply to a row stay bare between the semicolons.
    r.erros = {{"/o/a;\"b\".txt", "acesso negado", "/d/a;\"b\".txt"},
               {"/o/pasta", "caminho não encontrado", std::nullopt}};
    // The four numbers of a conflict do not reach the report; its row has only the two paths.
    r.conflitos = {{"/o/c.txt", "/d/c.txt", 1, 2, 3, 4}};
    // One entry for each of three reasons, as each has its own wording. "/o/=f.txt" gets no
    // apostrophe because the field starts with "/", not "=".
    r.pulados = {{"/o/i.txt", motor::MotivoPulo::identico},
                 {"/o/j.txt", motor::MotivoPulo::jaExistia},
                 {"/o/=f.txt", motor::MotivoPulo::filtro}};
    r.substituidos = {"/d/s.txt"};
    r.arquivos_copiados = 7;
    r.bytes_copiados = 1234;
    r.verificados = 6;
    // This is 2345.678901 ms, and the summary shows 2345: the fraction is cut off, not rounded to
    // 2346.
    r.duracao = 2s + 345678901ns;
    // Adds ", cancelada" at the end of the summary; the empty result below shows the line without
    // it.
    r.cancelada = true;
    EXPECT_EQ(montar_csv(r),
              "\xEF\xBB\xBF"
              "Situação;Arquivo;Destino;Detalhe\r\n"
              "Erro;\"/o/a;\"\"b\"\".txt\";\"/d/a;\"\"b\"\".txt\";\"acesso negado\"\r\n"
              "Erro;\"/o/pasta\";\"\";\"caminho não encontrado\"\r\n"
              "Conflito não resolvido;\"/o/c.txt\";\"/d/c.txt\";\r\n"
              "Pulado;\"/o/i.txt\";;\"idêntico ao destino\"\r\n"
              "Pulado;\"/o/j.txt\";;\"já existia no destino\"\r\n"
              "Pulado;\"/o/=f.txt\";;\"filtrado\"\r\n"
              "Substituído;;\"/d/s.txt\";\r\n"
              "Resumo;;;\"7 copiados, 1234 bytes, 6 verificados, 2345 ms, cancelada\"\r\n");

    // Even an empty result gives the byte order mark, the header and the summary.
    EXPECT_EQ(montar_csv({}),
              "\xEF\xBB\xBF"
              "Situação;Arquivo;Destino;Detalhe\r\n"
              "Resumo;;;\"0 copiados, 0 bytes, 0 verificados, 0 ms\"\r\n");

    // Every entry, however many; a name that is not UTF-8 shows as U+FFFD.
    motor::Resultado grande;
    // Finding the last of 1500 rows shows that the list is not cut short.
    for (int i = 0; i < 1500; ++i)
        grande.substituidos.push_back("/d/" + std::to_string(i));
    grande.pulados = {{"/o/\xff", motor::MotivoPulo::filtro}};
    const auto csv = montar_csv(grande);
    EXPECT_NE(csv.find("Substituído;;\"/d/1499\";\r\n"), std::string::npos);
    EXPECT_NE(csv.find("Pulado;\"/o/\xEF\xBF\xBD\";;"), std::string::npos);
}

class ExportarRelatorio : public ::testing::Test {
  protected:
    // Goes through the command's JSON arguments, so the reading of its keys is tested along with
    // the export.
    Resposta exportar(std::uint64_t id, const std::string& caminho) {
        vjson::Valor args = {{"id", id}, {"caminho", caminho}};
        return exportar_relatorio(app_, copias_, args);
    }
    std::string ler(const std::string& caminho) const {
        // Binary mode keeps the CRLF line ends as written on Windows too. A file that cannot be
        // opened reads as an empty string.
        std::ifstream f(caminho, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }

    PastaTemporaria pasta_;
    std::shared_ptr<AplicacaoFalsa> app_ = std::make_shared<AplicacaoFalsa>();
    Copias copias_;
};

TEST_F(ExportarRelatorio, EscreveSubstituiERecusa) {
    EXPECT_EQ(exportar(1, pasta_ / "r.csv").erro().texto, "cópia não encontrada");
    // A copy counts as running until a result is stored in it. The map shares this object, so
    // storing the result further down is enough for the same id to become exportable.
    auto rodando = std::make_shared<Copia>();
    copias_.mapa[1] = rodando;
    EXPECT_EQ(exportar(1, pasta_ / "r.csv").erro().texto, "a cópia ainda não terminou");
    // The refusal comes before the destination is touched.
    EXPECT_FALSE(std::filesystem::exists(pasta_ / "r.csv"));

    motor::Resultado r;
    r.arquivos_copiados = 1;
    guardar_resultado(*rodando, r);
    // Longer than the report, so any old bytes left at the end would show. The temporary stream
    // closes at the end of the statement, before the export starts.
    std::ofstream(pasta_ / "r.csv") << std::string(5000, 'x');
    ASSERT_TRUE(exportar(1, pasta_ / "r.csv"));
    EXPECT_EQ(ler(pasta_ / "r.csv"), montar_csv(r));  // replaced whole
    // A missing folder is reported, not created.
    EXPECT_EQ(exportar(1, pasta_ / "falta/r.csv").erro().texto, teste::sem_pasta());

    vjson::Valor sem_caminho = {{"id", 1}};
    EXPECT_EQ(exportar_relatorio(app_, copias_, sem_caminho).erro().texto,
              "command exportar_relatorio missing required key caminho");
}

// A full disk part-way through an export leaves the report already there as it
// was, and nothing half written beside it.
TEST_F(ExportarRelatorio, FalhaAoGravarDeixaOAnteriorInteiro) {
    auto copia = std::make_shared<Copia>();
    copias_.mapa[1] = copia;
    motor::Resultado r;
    r.arquivos_copiados = 1;
    guardar_resultado(*copia, r);
    // The older report must be on disk before the failure is armed.
    std::ofstream(pasta_ / "r.csv") << "anterior";

    motor::injecao::falhar({"escrever", motor::injecao::Erro::sem_espaco});
    const auto resposta = exportar(1, pasta_ / "r.csv");
    // Disarmed before the first assertion, since a failing ASSERT leaves the test at once and the
    // injected error would stay armed for later tests.
    motor::injecao::limpar();
    ASSERT_FALSE(resposta);
    EXPECT_EQ(resposta.erro().texto, "sem espaço no destino");
    EXPECT_EQ(ler(pasta_ / "r.csv"), "anterior");
    // Lists the whole folder, as a leftover temporary file could have any name.
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta_.caminho()))
        nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes, std::vector<std::string>{"r.csv"});
}

}  // namespace
}  // namespace velkora
