// Conflicts decided during and after a copy, and retries of a failed file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "copias/conflitos.h"
#include "copias/tentativa.h"
#include "jobs_teste.h"
#include "json/escrita.h"
#include "motor/win/erros.h"
#include "motor/win/win.h"
#include "tempo.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;
using motor::teste::Entrada;

// The job copies the tree "o" into "d", so its files land in "d/o". The helpers build command
// arguments as JSON text and turn relative names into full paths, which is the form reports use.
class Conflitos : public Jobs {
  protected:
    // Two files that exist at the destination with other content.
    void existentes(std::vector<Entrada> mais = {}) {
        // The new contents have 6 bytes and the old ones 8, so a reported size shows which side it
        // came from.
        mais.push_back({"a.txt", "novo-a"});
        mais.push_back({"b.txt", "novo-b"});
        arvore("o", mais);
        arvore("d/o", {{"a.txt", "velho-aa"}, {"b.txt", "velho-bb"}});
    }

    std::string destino(const std::string& nome) const { return caminho("d/o/" + nome); }

    // destinos has to be JSON text already, either from lista or "[]", which stands for all
    // conflicts still pending.
    Resposta resolver(std::uint64_t id, const std::string& destinos, const std::string& acao) {
        return comando(resolver_conflitos, R"({"id":)" + std::to_string(id) + R"(,"destinos":)" +
                                               destinos + R"(,"acao":")" + acao + R"("})");
    }

    // The string starts as "[", so a size above 1 means that a name is already in it and a comma
    // is due.
    std::string lista(std::initializer_list<std::string> nomes) const {
        std::string s = "[";
        for (const auto& n : nomes)
            s += (s.size() > 1 ? "," : "") + json("d/o/" + n);
        return s + "]";
    }

    static std::vector<std::string> destinos_de(const vjson::Documento& conflitos) {
        std::vector<std::string> d;
        for (const auto& c : conflitos)
            d.push_back(c["destino"].get<std::string>());
        return d;
    }
};

// A file big enough to keep the job running under the speed limit until cancelled.
const Entrada GRANDE = {"grande.bin", std::string((1 << 20) + 1, 'g')};
// The big file has 1,048,577 bytes, 16 times this limit plus one byte. Four files in parallel let
// the small ones be handled beside it.
constexpr const char* LENTO = R"("paralelos":4,"limiteVelocidade":65536)";

// Walks one finished job through its decisions. Each reply is the updated report, so the counts
// build on the calls before it.
TEST_F(Conflitos, ResolvidosDepoisDoFim) {
    existentes();
    const auto id = iniciar(pedido());
    const auto fim = concluida(id);
    // Conflicts are left out of the copied count: two were found and nothing was written.
    EXPECT_EQ(fim["totalConflitos"], 2);
    EXPECT_EQ(fim["arquivosCopiados"], 0);
    const auto pendentes = valor(comando(conflitos_pendentes, id_json(id)));
    ASSERT_EQ(pendentes.size(), 2u);
    EXPECT_EQ(pendentes, fim["conflitos"]);
    for (const auto& c : pendentes) {
        EXPECT_EQ(c["tamanhoOrigem"], 6);
        EXPECT_EQ(c["tamanhoDestino"], 8);
        EXPECT_GT(c["escritaDestino"].get<std::int64_t>(), 0);
    }
    // The id is present here, so the first key found missing is destinos.
    EXPECT_EQ(recusa(comando(resolver_conflitos, id_json(id))),
              "command resolver_conflitos missing required key destinos");
    EXPECT_EQ(recusa(resolver(99, "[]", "substituir")), "cópia não encontrada");

    // A misspelt action drops the conflict; nothing is copied.
    auto r = valor(resolver(id, lista({"a.txt"}), "Substituir"));
    // An unknown action still uses up the decision: a.txt leaves the list and keeps its old
    // content.
    EXPECT_EQ(destinos_de(r["conflitos"]), std::vector<std::string>{destino("b.txt")});
    EXPECT_EQ(r["arquivosCopiados"], 0);
    // Decided once: naming it again chooses nothing; neither does another case.
    r = valor(resolver(id, lista({"a.txt"}), "substituir"));
    EXPECT_EQ(r["arquivosCopiados"], 0);
    // Destinations are matched by their exact text, so B.txt does not pick b.txt and one conflict
    // stays.
    r = valor(resolver(id, "[" + json("d/o/B.txt") + "]", "substituir"));
    EXPECT_EQ(r["totalConflitos"], 1);

    // The empty list takes what is still pending, by now just b.txt. a.txt was dropped earlier and
    // is not brought back, so the folder ends with "velho-aa" beside "novo-b".
    r = valor(resolver(id, "[]", "substituir"));
    EXPECT_EQ(r["totalConflitos"], 0);
    EXPECT_EQ(r["arquivosCopiados"], 1);
    EXPECT_EQ(r["substituidos"], vjson::Documento::array({destino("b.txt")}));
    EXPECT_EQ(ler("d/o"),
              (std::map<std::string, std::string>{{"a.txt", "velho-aa"}, {"b.txt", "novo-b"}}));
    EXPECT_EQ(valor(comando(conflitos_pendentes, id_json(id))), vjson::Documento::array());
}

TEST_F(Conflitos, CopiaQueFalhaDevolveOConflito) {
    existentes();
    const auto id = iniciar(pedido());
    concluida(id);
    // Makes opening the source b.txt fail while a.txt can still be read, so one decision gives one
    // success and one failure.
    motor::injecao::falhar({"abrir", motor::injecao::Erro::acesso_negado, 1, true, "o/b.txt"});
    auto r = valor(resolver(id, "[]", "substituir"));
    EXPECT_EQ(r["arquivosCopiados"], 1);
    // The failed file is reported twice on purpose: as an error with its message, and as a
    // conflict again so that it can be decided once more.
    EXPECT_EQ(destinos_de(r["conflitos"]), std::vector<std::string>{destino("b.txt")});
    ASSERT_EQ(r["erros"].size(), 1u);
    EXPECT_EQ(r["erros"][0]["mensagem"], "acesso negado");

    motor::injecao::limpar();
    r = valor(resolver(id, lista({"b.txt"}), "substituir"));
    EXPECT_EQ(r["totalConflitos"], 0);
    // Counts add up over the decisions: one file from the first call and one from this.
    EXPECT_EQ(r["arquivosCopiados"], 2);
    EXPECT_EQ(ler("d/o"),
              (std::map<std::string, std::string>{{"a.txt", "novo-a"}, {"b.txt", "novo-b"}}));
}

// While the job runs, a decision starts extra work within it and the reply is null; there is no
// report to return until the job ends.
TEST_F(Conflitos, ResolvidosDuranteACopia) {
    existentes({GRANDE});
    const auto id = iniciar(pedido(LENTO));
    progresso(id, [](const auto& d) { return d["conflitos"] == 2; });
    // Two decisions, two extra runs, while the big file still copies.
    EXPECT_EQ(valor(resolver(id, lista({"a.txt"}), "substituir")), vjson::Documento(nullptr));
    EXPECT_EQ(valor(resolver(id, lista({"b.txt"}), "substituir")), vjson::Documento(nullptr));
    // Their files count in the job's own progress.
    progresso(id, [](const auto& d) { return d["conflitos"] == 0 && d["arquivosCopiados"] >= 2; });
    EXPECT_EQ(ler("d/o").at("a.txt"), "novo-a");
    EXPECT_EQ(ler("d/o").at("b.txt"), "novo-b");
    // recusa gives "(aceito)" when the command was not refused, so this line asserts that the
    // cancel was taken. Without it the test would have to wait for the slow big file.
    EXPECT_EQ(recusa(comando(cancelar_copia, id_json(id))), "(aceito)");

    const auto fim = concluida(id);
    EXPECT_EQ(fim["cancelada"], true);
    EXPECT_EQ(fim["totalConflitos"], 0);
    // A lower bound, because the big file is outside the two decisions that this test is about.
    EXPECT_GE(fim["arquivosCopiados"].get<std::uint64_t>(), 2u);
    std::vector<std::string> substituidos = fim["substituidos"];
    // The two decisions ran as separate work and may finish in either order, so the list is sorted
    // before comparing.
    std::sort(substituidos.begin(), substituidos.end());
    EXPECT_EQ(substituidos, (std::vector<std::string>{destino("a.txt"), destino("b.txt")}));
}

// Cancelling leaves undecided conflicts in the report. A later "substituir" on that job copies
// nothing and must hand them back as still pending, with the same copied count as before.
TEST_F(Conflitos, DeUmaCopiaCanceladaFicamPendentes) {
    existentes({GRANDE});
    const auto id = iniciar(pedido(LENTO));
    progresso(id, [](const auto& d) { return d["conflitos"] == 2; });
    EXPECT_EQ(recusa(comando(cancelar_copia, id_json(id))), "(aceito)");
    const auto fim = concluida(id);
    EXPECT_EQ(fim["totalConflitos"], 2);

    const auto r = valor(resolver(id, "[]", "substituir"));
    EXPECT_EQ(r["totalConflitos"], 2);
    EXPECT_EQ(r["arquivosCopiados"], fim["arquivosCopiados"]);
    EXPECT_EQ(valor(comando(conflitos_pendentes, id_json(id))).size(), 2u);
    // Reading the old contents shows that the replacement did not even begin, whatever the report
    // says.
    EXPECT_EQ(ler("d/o").at("a.txt"), "velho-aa");
    EXPECT_EQ(ler("d/o").at("b.txt"), "velho-bb");
}

// "Pular" keeps the old files and reports the conflicts as files that already
// existed, whether the copy still ran or had ended.
class PularConflitos : public Conflitos, public testing::WithParamInterface<bool> {};

// Both moments must end in the same report, so the checks after the branches are shared. During
// the copy the final report comes from the job's end; afterwards it is the reply to the last
// decision.
TEST_P(PularConflitos, ViramArquivosQueJaExistiam) {
    const bool durante = GetParam();
    existentes(durante ? std::vector<Entrada>{GRANDE} : std::vector<Entrada>{});
    const auto id = iniciar(pedido(durante ? LENTO : ""));
    vjson::Documento fim;
    if (durante) {
        progresso(id, [](const auto& d) { return d["conflitos"] == 2; });
        EXPECT_EQ(valor(resolver(id, lista({"a.txt"}), "pular")), vjson::Documento(nullptr));
        EXPECT_EQ(valor(resolver(id, "[]", "pular")), vjson::Documento(nullptr));
        // Their sizes are work done, though nothing was copied.
        const auto e = progresso(id, [](const auto& d) { return d["arquivosPulados"] == 2; });
        // The skipped files count with their source sizes, 6 + 6 = 12 bytes, so progress can still
        // reach the total found. The conflict count drops to 0 at the same time.
        EXPECT_EQ(e["conflitos"], 0);
        EXPECT_EQ(e["bytesSemCopia"], 12);
        EXPECT_EQ(recusa(comando(cancelar_copia, id_json(id))), "(aceito)");
        fim = concluida(id);
    } else {
        concluida(id);
        // Naming one destination skips that one and gives a total of 1; the empty list then takes
        // the other and brings it to 2.
        EXPECT_EQ(valor(resolver(id, lista({"a.txt"}), "pular"))["totalPulados"], 1);
        fim = valor(resolver(id, "[]", "pular"));
    }
    EXPECT_EQ(fim["totalConflitos"], 0);
    EXPECT_EQ(fim["totalPulados"], 2);
    std::vector<std::string> pulados;
    for (const auto& p : fim["pulados"]) {
        EXPECT_EQ(p["motivo"], "jaExistia");
        pulados.push_back(p["caminho"]);
    }
    std::sort(pulados.begin(), pulados.end());
    // Skipped files are listed by their source path, whereas conflicts are named by destination.
    EXPECT_EQ(pulados, (std::vector<std::string>{caminho("o/a.txt"), caminho("o/b.txt")}));
    EXPECT_EQ(ler("d/o").at("a.txt"), "velho-aa");
    EXPECT_EQ(ler("d/o").at("b.txt"), "velho-bb");
}

// Bool() supplies false and true, and the lambda gives the two runs readable names in place of 0
// and 1.
INSTANTIATE_TEST_SUITE_P(Momento, PularConflitos, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& momento) {
                             return momento.param ? "Durante" : "DepoisDoFim";
                         });

// The extra run for "manterAmbos" goes over files that the job has already found. They must not be
// added to the found totals again, or progress would be measured against too much.
TEST_F(Conflitos, ManterAmbosDuranteACopiaNaoEncontraDeNovo) {
    existentes({GRANDE});
    const auto id = iniciar(pedido(LENTO));
    // Waits for the listing to end as well, since until then the found totals could still grow and
    // the comparison below would mean nothing.
    const auto antes = progresso(
        id, [](const auto& d) { return d["conflitos"] == 2 && d["enumeracaoConcluida"] == true; });
    EXPECT_EQ(valor(resolver(id, "[]", "manterAmbos")), vjson::Documento(nullptr));
    const auto e = progresso(id, [](const auto& d) { return d["arquivosCopiados"] >= 2; });
    // The big file, a.txt and b.txt: three, even though two of them went through a second run.
    EXPECT_EQ(e["arquivosEncontrados"], 3);
    EXPECT_EQ(e["bytesEncontrados"], antes["bytesEncontrados"]);
    EXPECT_EQ(recusa(comando(cancelar_copia, id_json(id))), "(aceito)");
    concluida(id);
}

class Tentativas : public Conflitos {
  protected:
    // Waits until the file's last change is far enough behind the clock for
    // a job started now to count it as older than itself.
    void anterior_ao_job(const std::string& relativo) const {
        // Reads the entry itself without following a link, so the time belongs to the file the job
        // will meet.
        const auto info = motor::ler_informacao(caminho(relativo), motor::Links::nao_seguir);
        ASSERT_TRUE(info);
        const auto alteracao = static_cast<std::int64_t>(info->alteracao);
        // The times are in FILETIME units of 100 ns, so 10,000 make a millisecond; a margin of 5
        // ms would be 50,000 units. The loop ends once the change lies further back than the
        // margin.
        while (filetime_agora() - FOLGA_TENTATIVA_MS * 10'000 <= alteracao)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    Resposta tentar(std::uint64_t id, const std::string& origem, const std::string& para) {
        return comando(tentar_de_novo, R"({"id":)" + std::to_string(id) + R"(,"origem":)" +
                                           json(origem) + R"(,"destino":)" + json(para) + "}");
    }
};

// Follows one failed file through a second failure, a success, and then a retry aimed at a file
// that the job did not create.
TEST_F(Tentativas, FalhaQueSeRepeteEDepoisDaCerto) {
    arvore("o", {{"x.txt", "x"}, {"y.txt", "y"}});
    arvore("d/o", {{"z.txt", "velho-z"}});
    // Has to come before iniciar. The last retry below replaces z.txt, which is accepted because
    // the file is clearly older than the job.
    anterior_ao_job("d/o/z.txt");
    motor::injecao::falhar({"abrir", motor::injecao::Erro::acesso_negado, 1, false, "/o/x.txt"});
    const auto id = iniciar(pedido());
    const auto fim = concluida(id);
    ASSERT_EQ(fim["totalErros"], 1);
    // Compares the written text, so the order of the keys in an error entry is fixed too.
    EXPECT_EQ(vjson::escrever(fim["erros"][0], vjson::Forma::compacta),
              R"({"caminho":)" + json("o/x.txt") + R"(,"destino":)" + json("d/o/x.txt") +
                  R"(,"mensagem":"acesso negado"})");
    // Refused while reading the arguments: a null destination is not taken as "choose one".
    EXPECT_EQ(recusa(comando(tentar_de_novo, R"({"id":1,"origem":"/x","destino":null})")),
              "invalid args `destino` for command `tentar_de_novo`: invalid type: null, expected "
              "a string");

    // Failing again: one entry still, with the new message.
    motor::injecao::falhar({"abrir", motor::injecao::Erro::entrada_saida, 1, true, "/o/x.txt"});
    auto r = valor(tentar(id, "o/x.txt", "d/o/x.txt"));
    ASSERT_EQ(r["totalErros"], 1);
    EXPECT_EQ(
        r["erros"][0]["mensagem"],
        motor::texto_erro_windows(motor::injecao::erro_de(motor::injecao::Erro::entrada_saida)));
    // Still the one file from the first run, y.txt; a failed retry adds nothing.
    EXPECT_EQ(r["arquivosCopiados"], 1);

    motor::injecao::limpar();
    r = valor(tentar(id, "o/x.txt", "d/o/x.txt"));
    EXPECT_EQ(r["totalErros"], 0);
    EXPECT_EQ(r["arquivosCopiados"], 2);
    // x.txt and y.txt hold one byte each, so the retry's byte was added to the job's own.
    EXPECT_EQ(r["bytesCopiados"], 2);
    // The duration stays that of the job, so time spent waiting for the user to retry does not
    // count.
    EXPECT_EQ(r["duracaoMs"], fim["duracaoMs"]);
    EXPECT_EQ(ler("d/o"), (std::map<std::string, std::string>{
                              {"x.txt", "x"}, {"y.txt", "y"}, {"z.txt", "velho-z"}}));

    // Retrying over a file that was there before the job replaces it and lists it.
    r = valor(tentar(id, "o/y.txt", "d/o/z.txt"));
    // The pair y.txt to z.txt was not in the error list, yet it is carried out and counted as the
    // third file.
    EXPECT_EQ(r["arquivosCopiados"], 3);
    EXPECT_EQ(r["substituidos"], vjson::Documento::array({caminho("d/o/z.txt")}));
    EXPECT_EQ(ler("d/o").at("z.txt"), "y");
    EXPECT_EQ(recusa(tentar(77, "o/x.txt", "d/o/x.txt")), "cópia não encontrada");
}

// A move keeping both of two same-named sources: the second fails, and its
// retry must not replace the first's copy, whose source the move deleted.
TEST_F(Tentativas, NuncaSubstituiOQueOJobPosLaDeOutraOrigem) {
    // Both sources have the same name and different contents, so the text in "d" shows whose copy
    // sits under which name.
    arvore("a", {{"x.txt", "de a"}});
    arvore("b", {{"x.txt", "de b"}});
    // This failure is not repeated: the retry below succeeds without a call to limpar.
    motor::injecao::falhar({"abrir", motor::injecao::Erro::acesso_negado, 1, false, "/b/x.txt"});
    const auto id = iniciar(R"({"origens":[)" + json("a/x.txt") + "," + json("b/x.txt") +
                            R"(],"destino":)" + json("d") +
                            R"(,"modo":"mover","seJaExistir":"manterAmbos","verificar":true,)"
                            R"("manterDatas":false,"ignorarOcultos":false})");
    const auto fim = concluida(id);
    ASSERT_EQ(fim["totalErros"], 1);
    // The error names d/x.txt, which by now holds the copy from "a". A retry sent with this
    // destination would overwrite it if the path were taken literally.
    EXPECT_EQ(fim["erros"][0]["destino"], caminho("d/x.txt"));
    // The move has deleted a/x.txt, so d/x.txt is the last place where "de a" exists.
    EXPECT_FALSE(fs::exists(caminho("a/x.txt")));

    const auto r = valor(tentar(id, "b/x.txt", "d/x.txt"));
    EXPECT_EQ(r["totalErros"], 0);
    // Nothing was replaced: the retry found the name taken by the job's own copy and used "x
    // (2).txt" instead.
    EXPECT_EQ(r["substituidos"], vjson::Documento::array());
    EXPECT_EQ(ler("d"),
              (std::map<std::string, std::string>{{"x (2).txt", "de b"}, {"x.txt", "de a"}}));
    // The retry keeps the job's mode, so b/x.txt is deleted after its copy, as in any move.
    EXPECT_FALSE(fs::exists(caminho("b/x.txt")));
}

TEST_F(Tentativas, NomeQueNaoEhUtf8PeloQueORelatorioMostra) {
#ifdef _WIN32
    GTEST_SKIP() << "os nomes do Windows são UTF-16: nenhum é uma sequência de bytes fora do UTF-8";
#endif
    // The byte 0xFF does not occur in valid UTF-8, so a report in JSON can't carry this name and
    // shows U+FFFD in its place.
    const std::string nome = "x\xff.txt";
    const std::string exibido = "x\uFFFD.txt";
    arvore("o", {{nome, "x"}});
    // The injected failure matches the real name on disk, with the raw byte, not the form shown in
    // the report.
    motor::injecao::falhar({"abrir", motor::injecao::Erro::acesso_negado, 1, false, "/o/" + nome});
    const auto id = iniciar(pedido());
    const auto fim = concluida(id);
    ASSERT_EQ(fim["totalErros"], 1);
    EXPECT_EQ(fim["erros"][0]["caminho"], caminho("o/" + exibido));
    EXPECT_EQ(fim["erros"][0]["destino"], caminho("d/o/" + exibido));

    // The page sends back what the report showed.
    const auto r = valor(tentar(id, "o/" + exibido, "d/o/" + exibido));
    // The path sent does not exist on disk as written. Success means that it was traced back to
    // the real file, and the check below finds the copy under the raw byte name and not the
    // replacement character.
    EXPECT_EQ(r["totalErros"], 0);
    EXPECT_EQ(r["arquivosCopiados"], 1);
    EXPECT_EQ(ler("d/o"), (std::map<std::string, std::string>{{nome, "x"}}));
}

TEST_F(Tentativas, JobRodandoOuCanceladoNaoGanhaNemPerdeResultados) {
    arvore("o", {{"x.txt", "x"}, GRANDE});
    motor::injecao::falhar({"abrir", motor::injecao::Erro::acesso_negado, 1, false, "/o/x.txt"});
    const auto id = iniciar(pedido(LENTO));
    // Waits until the failure is on record, so the retry is turned away because the job is still
    // running and not because there is nothing to retry.
    progresso(id, [](const auto& d) { return d["erros"] == 1; });
    // Cleared before the retry, so the refusal can't come from the injected error.
    motor::injecao::limpar();

    EXPECT_EQ(recusa(tentar(id, "o/x.txt", "d/o/x.txt")), RELATORIO_INDISPONIVEL);
    EXPECT_FALSE(fs::exists(caminho("d/o/x.txt")));

    EXPECT_EQ(recusa(comando(cancelar_copia, id_json(id))), "(aceito)");
    const auto fim = concluida(id);
    ASSERT_EQ(fim["totalErros"], 1);
    // The cancelled job's run copies nothing, so nothing changes.
    const auto r = valor(tentar(id, "o/x.txt", "d/o/x.txt"));
    // The whole report must be equal, not just the error count; a retry on a cancelled job leaves
    // every field as it was.
    EXPECT_EQ(r, fim);
    EXPECT_FALSE(fs::exists(caminho("d/o/x.txt")));
}

// Tests the rule on its own with made-up results. A conflict stays open if its file failed, or if
// the job was cancelled and neither a record nor the copied count accounts for it.
TEST(ConflitosNaoResolvidos, FalhasEOQueUmCancelamentoPodeTerDeixado) {
    const std::vector<motor::Conflito> dados = {
        {"/o/a", "/d/a", 1, 1, 0, 0}, {"/o/b", "/d/b", 1, 1, 0, 0}, {"/o/c", "/d/c", 1, 1, 0, 0}};
    // "a" failed, "b" was replaced and "c" has no record. Two files were copied and "b" explains
    // one, so the other can be "c" under a free name.
    motor::Resultado r;
    r.erros = {{"/o/a", "acesso negado", "/d/a"}};
    r.substituidos = {"/d/b"};
    r.arquivos_copiados = 2;
    auto origens = [](const std::vector<motor::Conflito>& v) {
        std::vector<std::string> o;
        for (const auto& c : v)
            o.push_back(c.origem);
        return o;
    };
    EXPECT_EQ(origens(conflitos_nao_resolvidos(dados, r)), std::vector<std::string>{"/o/a"});
    // Cancelled: "c" left no record and no count covers it.
    r.cancelada = true;
    // Now one copy, and "b" already explains it. Nothing is left to cover "c", so it stays open
    // beside the failed "a".
    r.arquivos_copiados = 1;
    EXPECT_EQ(origens(conflitos_nao_resolvidos(dados, r)),
              (std::vector<std::string>{"/o/a", "/o/c"}));
    // Cancelled, but a copy under a free name counted it.
    r.arquivos_copiados = 2;
    EXPECT_EQ(origens(conflitos_nao_resolvidos(dados, r)), std::vector<std::string>{"/o/a"});
    // Turns the roles round: "c" is now explained by its skip record, while "b" has lost its own
    // record. With no file copied, "b" returns to the open conflicts.
    r.substituidos.clear();
    r.pulados = {{"/o/c", motor::MotivoPulo::identico}};
    r.arquivos_copiados = 0;
    EXPECT_EQ(origens(conflitos_nao_resolvidos(dados, r)),
              (std::vector<std::string>{"/o/a", "/o/b"}));
}

}  // namespace
}  // namespace velkora
