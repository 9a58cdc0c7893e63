// A job's report and the folding of partial results, and what a request means
// to the engine (options, drives).
#include "copias/relatorio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "copias/opcoes.h"
#include "json/escrita.h"
#include "motor/win/caminhos.h"
#include "motor/win/volumes.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

// Checks how a copy's result becomes the compact JSON report and how a copy request becomes the
// engine's options and drive roots. The report tests compare the serialized document literally, so
// key order and the replacement of unprintable paths count too, while the folding test adds one
// partial result to a total. The request tests start from pedido_base, change a field or two and
// look at what the conversion returns. The drive test swaps the process's system roots for a small
// mount table and has to put them back at its end.
std::string compacto(const vjson::Documento& d) {
    return vjson::escrever(d, vjson::Forma::compacta);
}

TEST(Relatorio, VazioComZerosEListasVazias) {
    EXPECT_EQ(compacto(montar_relatorio(4, {})),
              R"({"id":4,"duracaoMs":0,"arquivosCopiados":0,"bytesCopiados":0,)"
              R"("arquivosVerificados":0,"renomeados":0,"cancelada":false,"totalPulados":0,)"
              R"("totalSubstituidos":0,"totalErros":0,"totalConflitos":0,"pulados":[],)"
              R"("substituidos":[],"erros":[],"conflitos":[]})");
}

TEST(Relatorio, EntradasConvertidasETotaisCompletos) {
    motor::Resultado r;
    // One nanosecond short of three seconds: the report must say 2999 ms, so the division
    // truncates and doesn't round up to 3000.
    r.duracao = std::chrono::nanoseconds(2'999'999'999);
    r.arquivos_copiados = 3;
    r.bytes_copiados = 1 << 20;
    r.verificados = 2;
    r.renomeados = 1;
    r.cancelada = true;
    // One entry per reason shown in the report. The third path holds the byte 0xff, which is not
    // valid UTF-8; the report must carry the replacement character there, since JSON text has to
    // be valid UTF-8.
    r.pulados = {{"/o/a", motor::MotivoPulo::identico},
                 {"/o/b", motor::MotivoPulo::jaExistia},
                 {"/o/\xff", motor::MotivoPulo::filtro}};
    r.substituidos = {"/d/x"};
    // The first error names a destination and the second has none. The key "destino" stays in the
    // object in both cases, with null for the missing one.
    r.erros = {{"/o/e", "acesso negado", "/d/e"}, {"/o", "não é um arquivo", std::nullopt}};
    // Write times go in as 100 ns ticks counted from 1601 and come out as Unix milliseconds. Tick
    // 0 lies before 1970 and gives -11644473600000; 15'000 ticks past the 1970 offset are 1.5 ms
    // and give 1.
    r.conflitos = {{"/o/c", "/d/c", 10, 20, 0, 116444736000000000 + 15'000}};
    EXPECT_EQ(compacto(montar_relatorio(9, r)),
              R"({"id":9,"duracaoMs":2999,"arquivosCopiados":3,"bytesCopiados":1048576,)"
              R"("arquivosVerificados":2,"renomeados":1,"cancelada":true,"totalPulados":3,)"
              R"("totalSubstituidos":1,"totalErros":2,"totalConflitos":1,"pulados":[)"
              R"({"caminho":"/o/a","motivo":"identico"},{"caminho":"/o/b","motivo":"jaExistia"},)"
              R"({"caminho":"/o/�","motivo":"filtro"}],"substituidos":["/d/x"],"erros":[)"
              R"({"caminho":"/o/e","destino":"/d/e","mensagem":"acesso negado"},)"
              R"({"caminho":"/o","destino":null,"mensagem":"não é um arquivo"}],"conflitos":[)"
              R"({"origem":"/o/c","destino":"/d/c","tamanhoOrigem":10,"tamanhoDestino":20,)"
              R"("escritaOrigem":-11644473600000,"escritaDestino":1}]})");
}

TEST(Relatorio, ListasLimitadasA1000CadaUma) {
    motor::Resultado r;
    // 1500 entries pass the limit of 1000 per list, while the totals must still count them all.
    for (int i = 0; i < 1500; ++i) {
        const auto n = std::to_string(i);
        r.pulados.push_back({"/p" + n, motor::MotivoPulo::filtro});
        r.substituidos.push_back("/s" + n);
        r.erros.push_back({"/e" + n, "m", std::nullopt});
    }
    // One below the limit, so this list must come through uncut and its total equals its length.
    r.conflitos.resize(999);
    const auto d = montar_relatorio(1, r);
    EXPECT_EQ(d["totalPulados"], 1500);
    EXPECT_EQ(d["totalSubstituidos"], 1500);
    EXPECT_EQ(d["totalErros"], 1500);
    EXPECT_EQ(d["totalConflitos"], 999);
    EXPECT_EQ(d["pulados"].size(), 1000u);
    EXPECT_EQ(d["substituidos"].size(), 1000u);
    EXPECT_EQ(d["erros"].size(), 1000u);
    EXPECT_EQ(d["conflitos"].size(), 999u);
    // The cut keeps the first entries in their order: index 999 is the last one left and holds the
    // path made in round 999.
    EXPECT_EQ(d["pulados"][999]["caminho"], "/p999");
    EXPECT_EQ(d["substituidos"][0], "/s0");
}

TEST(Relatorio, SomarAcrescentaContagensEListasMasNaoConflitos) {
    motor::Resultado total;
    total.duracao = std::chrono::seconds(5);
    total.arquivos_copiados = 2;
    total.bytes_copiados = 10;
    total.verificados = 1;
    total.renomeados = 4;
    total.erros = {{"/o/1", "a", "/d/1"}};
    total.conflitos = {{"/o/c", "/d/c", 1, 1, 1, 1}};

    // Each field differs from what the total should keep, so a field added or overwritten by
    // mistake shows up below.
    motor::Resultado parcial;
    parcial.duracao = std::chrono::seconds(1);
    parcial.arquivos_copiados = 1;
    parcial.bytes_copiados = 5;
    parcial.verificados = 1;
    parcial.renomeados = 7;
    parcial.cancelada = true;
    parcial.substituidos = {"/d/2"};
    parcial.pulados = {{"/o/3", motor::MotivoPulo::identico}};
    parcial.erros = {{"/o/4", "b", "/d/4"}};
    parcial.conflitos = {{"/o/x", "/d/x", 2, 2, 2, 2}};

    // The partial result is moved from, so the checks below read only the total.
    somar_resultado(total, std::move(parcial));
    EXPECT_EQ(total.arquivos_copiados, 3u);
    EXPECT_EQ(total.bytes_copiados, 15u);
    EXPECT_EQ(total.verificados, 2u);
    // Renames, duration and the cancelled flag keep the total's own values: 4 and not 11, 5 s and
    // not 6, false although the partial one was cancelled.
    EXPECT_EQ(total.renomeados, 4u);
    EXPECT_EQ(total.duracao, std::chrono::seconds(5));
    EXPECT_FALSE(total.cancelada);
    EXPECT_EQ(total.substituidos, std::vector<motor::Caminho>{"/d/2"});
    ASSERT_EQ(total.pulados.size(), 1u);
    ASSERT_EQ(total.erros.size(), 2u);
    // The partial result's errors are appended after those already there, so the order of the
    // copies is kept.
    EXPECT_EQ(total.erros[0].caminho, "/o/1");
    EXPECT_EQ(total.erros[1].caminho, "/o/4");
    // The total keeps its own conflict and the partial result's "/o/x" is not taken over.
    ASSERT_EQ(total.conflitos.size(), 1u);
    EXPECT_EQ(total.conflitos[0].origem, "/o/c");
}

// The smallest request the tests need. Fields not set here keep their defaults, which stand for
// values absent from the request.
PedidoCopia pedido_base() {
    PedidoCopia p;
    p.origens = {"/o"};
    p.destino = "/d";
    p.modo = "copiar";
    p.seJaExistir = "perguntar";
    return p;
}

TEST(OpcoesDoPedido, TextosExatosEValoresDosAusentes) {
    // Matching is exact: an empty text, another case ("Substituir") or a trailing blank ("pular ")
    // falls back to asking, the choice that overwrites nothing by itself.
    const struct {
        const char* texto;
        motor::SeJaExistir codigo;
    } politicas[] = {
        {"substituir", motor::SeJaExistir::substituir},
        {"substituirSeMaisNovo", motor::SeJaExistir::substituirSeMaisNovo},
        {"pular", motor::SeJaExistir::pular},
        {"manterAmbos", motor::SeJaExistir::manterAmbos},
        {"perguntar", motor::SeJaExistir::perguntar},
        {"", motor::SeJaExistir::perguntar},
        {"Substituir", motor::SeJaExistir::perguntar},
        {"pular ", motor::SeJaExistir::perguntar},
    };
    for (const auto& c : politicas)
        EXPECT_EQ(interpretar_se_ja_existir(c.texto), c.codigo) << c.texto;

    // An unknown mode, or a known one in another case, becomes a plain copy; "Mover" must not end
    // up moving files.
    const struct {
        const char* modo;
        motor::Modo esperado;
    } modos[] = {{"copiar", motor::Modo::copiar},
                 {"mover", motor::Modo::mover},
                 {"Mover", motor::Modo::copiar},
                 {"sincronizar", motor::Modo::sincronizar},
                 {"x", motor::Modo::copiar}};
    for (const auto& c : modos) {
        auto p = pedido_base();
        p.modo = c.modo;
        EXPECT_EQ(opcoes_do_pedido(p).modo, c.esperado) << c.modo;
    }

    // The flag decides first: with verification off, even a named algorithm is ignored. With it
    // on, an absent or unknown name, "BLAKE3" included, gives xxh3.
    const struct {
        bool verificar;
        std::optional<std::string> algoritmo;
        motor::Algoritmo esperado;
    } algoritmos[] = {
        {false, "sha256", motor::Algoritmo::SEM_VERIFICACAO},
        {true, std::nullopt, motor::Algoritmo::xxh3},
        {true, "blake3", motor::Algoritmo::blake3},
        {true, "BLAKE3", motor::Algoritmo::xxh3},
        {true, "sha256", motor::Algoritmo::sha256},
        {true, "xxh3", motor::Algoritmo::xxh3},
    };
    for (const auto& c : algoritmos) {
        auto p = pedido_base();
        p.verificar = c.verificar;
        p.algoritmo = c.algoritmo;
        EXPECT_EQ(opcoes_do_pedido(p).algoritmo, c.esperado) << c.algoritmo.value_or("-");
    }

    const auto ausentes = opcoes_do_pedido(pedido_base());
    // 1073741824 bytes are 1 GiB, the threshold used when the request says nothing about the
    // cache.
    EXPECT_EQ(ausentes.limite_sem_cache, 1073741824u);
    EXPECT_TRUE(ausentes.relerDoDisco);
    EXPECT_TRUE(ausentes.repetirDivergencia);
    EXPECT_TRUE(ausentes.copiarPastasVazias);
    EXPECT_FALSE(ausentes.seguirLinks);
    EXPECT_FALSE(ausentes.ignorarSistema);
    EXPECT_FALSE(ausentes.copiarPermissoes);
    EXPECT_FALSE(ausentes.paralelos || ausentes.bloco || ausentes.tamanhoMaximo ||
                 ausentes.limiteVelocidade || ausentes.retomarDesde);

    // Every value here differs from the result for an absent field, so a field the conversion
    // forgets to carry over fails a check.
    auto p = pedido_base();
    p.semCache = false;
    p.relerDoDisco = false;
    p.repetirDivergencia = false;
    p.copiarPastasVazias = false;
    p.seguirLinks = true;
    p.ignorarSistema = true;
    p.copiarPermissoes = true;
    p.manterDatas = true;
    p.ignorarOcultos = true;
    p.discreto = true;
    p.paralelos = 3;
    // Zero here and -1 in retomarDesde are given values, not absent ones, and must arrive
    // unchanged.
    p.bloco = 0;
    p.tamanhoMaximo = 9;
    p.limiteVelocidade = 100;
    p.retomarDesde = -1;
    p.ignorarPadroes = {"*.a", "b"};
    const auto o = opcoes_do_pedido(p);
    // Turning semCache off sets the threshold to the largest 64-bit value, which no file size can
    // exceed.
    EXPECT_EQ(o.limite_sem_cache, 18446744073709551615u);
    EXPECT_FALSE(o.relerDoDisco || o.repetirDivergencia || o.copiarPastasVazias);
    EXPECT_TRUE(o.seguirLinks && o.ignorarSistema && o.copiarPermissoes && o.manterDatas &&
                o.ignorarOcultos && o.discreto);
    EXPECT_EQ(o.paralelos, 3u);
    EXPECT_EQ(o.bloco, 0u);
    EXPECT_EQ(o.tamanhoMaximo, 9u);
    EXPECT_EQ(o.limiteVelocidade, 100u);
    EXPECT_EQ(o.retomarDesde, -1);
    EXPECT_EQ(o.ignorarPadroes, p.ignorarPadroes);
    // An explicit true gives the same threshold as leaving the field out.
    p.semCache = true;
    EXPECT_EQ(opcoes_do_pedido(p).limite_sem_cache, 1073741824u);
}

// The mount table is a fixture; the paths need not exist.
TEST(OpcoesDoPedido, RaizesOrdenadasSemRepeticao) {
    PastaTemporaria pasta;
    const auto mountinfo = pasta / "mountinfo";
    // In each line the fifth field is the mount point, so the table knows "/", "/mnt/b" and
    // "/data".
    std::ofstream(mountinfo) << "1 0 8:1 / / rw - ext4 /dev/a rw\n"
                                "2 1 8:2 / /mnt/b rw - ext4 /dev/b rw\n"
                                "3 1 0:40 / /data rw - tmpfs t rw\n";
    motor::definir_raizes_sistema({mountinfo, pasta / "sys"});
    auto p = pedido_base();
    // Three of these fall under "/mnt/b", one of them only after ".." is resolved. "/mnt/bb"
    // merely shares its first letters and belongs to "/", so a mount point must match whole path
    // components. With the destination on "/data", five paths give three roots.
    p.origens = {"/mnt/b/x", "/mnt/b/y/../z", "/mnt/bb", "/mnt/b"};
    p.destino = "/data/q";
    // The roots as the system writes them ("C:\mnt\b" for "/mnt/b" on Windows).
    const auto forma = [](const std::string& c) {
        return motor::caminho_exibicao(*motor::caminho_longo(c));
    };
    EXPECT_EQ(raizes_do_pedido(p),
              (std::vector<std::string>{forma("/"), forma("/data"), forma("/mnt/b")}));

    // Without a mount table the answer is an empty list, not an error.
    std::filesystem::remove(mountinfo);
    EXPECT_TRUE(raizes_do_pedido(p).empty());
    // The roots are shared by the whole process; left in place, the fixture would reach the tests
    // that run later.
    motor::definir_raizes_sistema({});
}

}  // namespace
}  // namespace velkora
