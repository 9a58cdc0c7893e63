// The project record read from file text and from command arguments, and its
// two written forms.
#include <gtest/gtest.h>

#include "projetos/projeto.h"

namespace velkora::projetos {
namespace {

// The eight required keys, and the same set without `nome`.
constexpr std::string_view OBRIGATORIAS =
    R"("nome":"a","origens":["/o"],"destino":"/d","modo":"copiar","seJaExistir":"pular",)"
    R"("verificar":true,"manterDatas":false,"ignorarOcultos":true)";
// Empty texts and an empty list are valid values, so the absent key is the only thing wrong with
// an object built from this.
constexpr std::string_view SEM_NOME =
    R"("origens":[],"destino":"","modo":"","seJaExistir":"","verificar":true,)"
    R"("manterDatas":false,"ignorarOcultos":false)";
constexpr std::string_view EXECUCAO =
    R"({"quandoMs":-1,"bytes":2,"arquivos":3,"duracaoMs":4,"erros":5,"cancelada":true})";

// Puts `extra` after the required keys and a comma. OBRIGATORIAS has 139 characters, and the brace
// and comma make 141, so the character at place k of `extra` is in column OBRIGATORIAS.size() + 2
// + k. The expected columns below are worked out this way.
std::string objeto(std::string_view extra = {}) {
    std::string s = "{" + std::string(OBRIGATORIAS);
    if (!extra.empty()) s += "," + std::string(extra);
    return s + "}";
}

// Adds the position as the text reader writes it, for input on a single line. Columns count from
// 1, and 0 means that nothing was read.
std::string coluna(const std::string& mensagem, std::size_t c) {
    return mensagem + " at line 1 column " + std::to_string(c);
}

// Turns either outcome into text, so input accepted by mistake shows up as a plain mismatch in the
// table instead of a read of an absent error.
std::string do_texto(std::string_view texto) {
    auto p = ler_projeto_json(texto);
    return p ? std::string("(aceito)") : p.erro().texto;
}

// Builds the value a command would receive. Text that doesn't parse is a mistake in the test
// itself, so it is reported as a failure here instead of being passed off as a reader error.
vjson::Valor valor(std::string_view texto) {
    vjson::Documento d;
    if (auto e = vjson::ler_documento(texto, d)) ADD_FAILURE() << *e;
    return vjson::como_argumento(d);
}

std::string do_argumento(std::string_view texto) {
    auto p = ler_projeto_argumento(valor(texto));
    return p ? std::string("(aceito)") : p.erro().texto;
}

// The name has a quote, a backslash and a tab, which must be escaped, and a ç, which is written as
// it is. The negative criadoMs checks that the field is signed.
Projeto exemplo() {
    Projeto p;
    p.id = "p1";
    p.nome = "Fotos \"2024\" \\ \tç";
    p.origens = {"/home/ana/Fotos", "/mnt/b"};
    p.destino = "/media/backup";
    p.modo = "sincronizar";
    p.seJaExistir = "substituirSeMaisNovo";
    p.verificar = true;
    p.manterDatas = true;
    p.ignorarOcultos = false;
    p.ignorarPadroes = {"*.tmp"};
    p.ultimaExecucao = Execucao{1700000000000, 10, 2, 300, 1, false};
    p.criadoMs = -5;
    return p;
}

// The id, ignorarPadroes, ultimaExecucao and criadoMs may be absent and then take an empty or zero
// value. The record is also accepted as an array in field order.
TEST(ProjetoRegistro, TextosAceitos) {
    auto minimo = ler_projeto_json(objeto());
    ASSERT_TRUE(minimo) << minimo.erro().texto;
    EXPECT_EQ(minimo->id, "");
    EXPECT_EQ(minimo->nome, "a");
    EXPECT_EQ(minimo->origens, std::vector<std::string>{"/o"});
    EXPECT_TRUE(minimo->ignorarPadroes.empty());
    EXPECT_FALSE(minimo->ultimaExecucao);
    EXPECT_EQ(minimo->criadoMs, 0);

    // Keys are matched by exact case, so "Nome" is an unknown key: its number is skipped and does
    // not clash with `nome`. Nested unknown values are skipped too, and white space may follow the
    // object.
    auto completo = ler_projeto_json(
        objeto(R"("Nome":1,"outro":{"a":[1,{"b":null}]},"id":"x9","ignorarPadroes":["*.a"],)"
               R"("ultimaExecucao":)" +
               std::string(EXECUCAO) + R"(,"criadoMs":-5)") +
        " \n\r\t");
    ASSERT_TRUE(completo) << completo.erro().texto;
    EXPECT_EQ(completo->id, "x9");
    EXPECT_EQ(completo->nome, "a");
    EXPECT_EQ(completo->ignorarPadroes, std::vector<std::string>{"*.a"});
    EXPECT_EQ(completo->ultimaExecucao, (Execucao{-1, 2, 3, 4, 5, true}));
    EXPECT_EQ(completo->criadoMs, -5);

    // A null run reads the same as an absent one. The other optional fields give no such leave:
    // null for criadoMs or ignorarPadroes is refused in the next test.
    auto nula = ler_projeto_json(objeto(R"("ultimaExecucao":null)"));
    ASSERT_TRUE(nula);
    EXPECT_FALSE(nula->ultimaExecucao);

    // Nine elements are enough because the last three fields have defaults. The id has one as
    // well, but must be present here to hold its place.
    auto nove = ler_projeto_json(R"(["i","n",["/o"],"/d","m","s",true,false,true])");
    ASSERT_TRUE(nove) << nove.erro().texto;
    EXPECT_EQ(nove->id, "i");
    EXPECT_TRUE(nove->ignorarOcultos);
    EXPECT_FALSE(nove->ultimaExecucao);
    EXPECT_EQ(nove->criadoMs, 0);

    // All twelve places are filled, and the run is itself given as an array of its six fields.
    auto doze =
        ler_projeto_json(R"(["i","n",[],"","","",false,false,false,["p"],[7,1,2,3,4,false],9])");
    ASSERT_TRUE(doze) << doze.erro().texto;
    EXPECT_EQ(doze->ultimaExecucao, (Execucao{7, 1, 2, 3, 4, false}));
    EXPECT_EQ(doze->criadoMs, 9);
}

// The position is where the reader stood when it gave up, usually the last character of the
// offending value. Missing keys are noticed at the closing brace, so their column is the length of
// the whole object.
TEST(ProjetoRegistro, TextosRecusadosComPosicao) {
    const std::string sem_nome = "{" + std::string(SEM_NOME) + "}";
    const std::string com_maiuscula = "{\"Nome\":\"a\"," + std::string(SEM_NOME) + "}";
    // A known key given twice is refused as soon as its name is read. `"verificar"` takes 11
    // characters with its quotes, hence 2 + 11 = 13 past the required keys.
    const std::string duplicado = objeto(R"("verificar":true)");
    // In the array form the length reported is the place of the first required element not found.
    // "[]" gives 1 and not 0, because the id at place 0 falls back to its default. For an
    // incomplete object, the first missing field in declaration order is named. Values of unknown
    // keys must still be valid JSON, as the "outro" and "verificado" cases show.
    const struct {
        std::string texto;
        std::string erro;
    } casos[] = {
        {"", coluna("EOF while parsing a value", 0)},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"\xEF\xBB\xBF" + objeto(), coluna("expected value", 1)},
        {"null", coluna("invalid type: null, expected struct Projeto", 4)},
        {"\"x\"", coluna("invalid type: string \"x\", expected struct Projeto", 3)},
        {"true", coluna("invalid type: boolean `true`, expected struct Projeto", 4)},
        {"12", coluna("invalid type: integer `12`, expected struct Projeto", 2)},
        {sem_nome, coluna("missing field `nome`", sem_nome.size())},
        {com_maiuscula, coluna("missing field `nome`", com_maiuscula.size())},
        {R"({"destino":"x"})", coluna("missing field `nome`", 15)},
        {duplicado, coluna("duplicate field `verificar`", OBRIGATORIAS.size() + 13)},
        {objeto(R"("criadoMs":null)"),
         coluna("invalid type: null, expected i64", OBRIGATORIAS.size() + 17)},
        {objeto(R"("criadoMs":1.5)"),
         coluna("invalid type: floating point `1.5`, expected i64", OBRIGATORIAS.size() + 16)},
        {objeto(R"("criadoMs":9223372036854775808)"),
         coluna("invalid value: integer `9223372036854775808`, expected i64",
                OBRIGATORIAS.size() + 32)},
        {objeto(R"("ignorarPadroes":null)"),
         coluna("invalid type: null, expected a sequence", OBRIGATORIAS.size() + 23)},
        {objeto(R"("ignorarPadroes":["a",1])"),
         coluna("invalid type: integer `1`, expected a string", OBRIGATORIAS.size() + 25)},
        {objeto(R"("ultimaExecucao":{})"),
         coluna("missing field `quandoMs`", OBRIGATORIAS.size() + 21)},
        {objeto(R"("ultimaExecucao":"x")"),
         coluna("invalid type: string \"x\", expected struct Execucao", OBRIGATORIAS.size() + 22)},
        {objeto(R"("ultimaExecucao":[1,2])"),
         coluna("invalid length 2, expected struct Execucao with 6 elements",
                OBRIGATORIAS.size() + 24)},
        {objeto(R"("ultimaExecucao":[1,-2,3,4,5,true])"),
         coluna("invalid value: integer `-2`, expected u64", OBRIGATORIAS.size() + 24)},
        {objeto(R"("outro":[1,})"), coluna("expected value", OBRIGATORIAS.size() + 14)},
        {objeto(R"("verificado":tru)"), coluna("expected ident", OBRIGATORIAS.size() + 19)},
        {objeto() + " {}", coluna("trailing characters", OBRIGATORIAS.size() + 4)},
        {objeto().substr(0, 27), coluna("EOF while parsing a list", 27)},
        {"[]", coluna("invalid length 1, expected struct Projeto with 12 elements", 2)},
        {R"(["i","n"])", coluna("invalid length 2, expected struct Projeto with 12 elements", 9)},
        {R"(["i","n",[],"","","",false,false,false,[],null,0,1])",
         coluna("trailing characters", 50)},
        {"{\n  \"nome\": 5\n}", "invalid type: integer `5`, expected a string at line 2 column 11"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(do_texto(c.texto), c.erro) << c.texto;
}

// The same checks run on a value already parsed, so messages carry no line or column. Arrays that
// are too long differ in wording as well: the text reader stops at the extra element with
// "trailing characters", while this one reports the full length.
TEST(ProjetoRegistro, ArgumentosSemPosicao) {
    EXPECT_EQ(do_argumento(objeto(R"("criadoMs":-5)")), "(aceito)");
    const struct {
        std::string texto;
        std::string erro;
    } casos[] = {
        {"null", "invalid type: null, expected struct Projeto"},
        {"{" + std::string(SEM_NOME) + "}", "missing field `nome`"},
        {objeto(R"("criadoMs":1.5)"), "invalid type: floating point `1.5`, expected i64"},
        {objeto(R"("ultimaExecucao":{})"), "missing field `quandoMs`"},
        {"[]", "invalid length 1, expected struct Projeto with 12 elements"},
        {R"(["i","n",[],"","","",false,false,false,[],null,0,1])",
         "invalid length 13, expected fewer elements in array"},
        {objeto(R"("ultimaExecucao":[1,2,3,4,5,true,7])"),
         "invalid length 7, expected fewer elements in array"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(do_argumento(c.texto), c.erro) << c.texto;

    // A repeated key reaches the argument reader once, with its last value.
    auto p = ler_projeto_argumento(valor(objeto(R"("nome":"b")")));
    ASSERT_TRUE(p) << p.erro().texto;
    // objeto already holds "nome":"a", so "b" shows that the later one won. The text reader
    // refuses the same input as a duplicate field.
    EXPECT_EQ(p->nome, "b");
}

// Unlike the project, a run has no optional fields: leaving out just the last one is an error.
// quandoMs is signed and may be -1, while the counts are unsigned and refuse negatives.
TEST(ProjetoRegistro, ExecucaoComoArgumento) {
    auto e = ler_execucao_argumento(valor(EXECUCAO));
    ASSERT_TRUE(e) << e.erro().texto;
    EXPECT_EQ(*e, (Execucao{-1, 2, 3, 4, 5, true}));
    // 9223372036854775808 is one above the largest signed 64-bit integer. The quoted "true" shows
    // that texts are not converted to booleans.
    const struct {
        std::string texto;
        std::string erro;
    } casos[] = {
        {"{}", "missing field `quandoMs`"},
        {R"({"quandoMs":1,"bytes":2,"arquivos":3,"duracaoMs":4,"erros":5})",
         "missing field `cancelada`"},
        {R"([1,2,3])", "invalid length 3, expected struct Execucao with 6 elements"},
        {R"([1,2,3,4,5,true,1])", "invalid length 7, expected fewer elements in array"},
        {R"([1,2,3,4,-5,true])", "invalid value: integer `-5`, expected u64"},
        {R"([9223372036854775808,2,3,4,5,true])",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"([1,2,3,4,5,"true"])", "invalid type: string \"true\", expected a boolean"},
        {"\"x\"", "invalid type: string \"x\", expected struct Execucao"},
    };
    for (const auto& c : casos) {
        auto lida = ler_execucao_argumento(valor(c.texto));
        EXPECT_EQ(lida ? std::string("(aceito)") : lida.erro().texto, c.erro) << c.texto;
    }
}

// Pins the indented form character by character: two spaces a level and keys in the same order as
// the array form. Inside the raw literal, \t is a backslash and a letter, that is, the escape as
// it stands in the file.
TEST(ProjetoRegistro, FormaBonitaExata) {
    EXPECT_EQ(escrever_projeto_json(exemplo()), R"({
  "id": "p1",
  "nome": "Fotos \"2024\" \\ \tç",
  "origens": [
    "/home/ana/Fotos",
    "/mnt/b"
  ],
  "destino": "/media/backup",
  "modo": "sincronizar",
  "seJaExistir": "substituirSeMaisNovo",
  "verificar": true,
  "manterDatas": true,
  "ignorarOcultos": false,
  "ignorarPadroes": [
    "*.tmp"
  ],
  "ultimaExecucao": {
    "quandoMs": 1700000000000,
    "bytes": 10,
    "arquivos": 2,
    "duracaoMs": 300,
    "erros": 1,
    "cancelada": false
  },
  "criadoMs": -5
})");

    // Empty lists stay on one line, an absent run is written as null and not left out, and no
    // newline follows the last brace.
    Projeto vazio;
    const auto texto = escrever_projeto_json(vazio);
    EXPECT_NE(texto.find("\"origens\": [],\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\"ignorarPadroes\": [],\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\"ultimaExecucao\": null,\n"), std::string::npos) << texto;
    EXPECT_EQ(texto.back(), '}');
}

TEST(ProjetoRegistro, FormaCompactaEIdaEVolta) {
    auto p = exemplo();
    p.nome = std::string("\x01/\x7f") + "\n\r\b\f";
    EXPECT_EQ(escrever_projeto_compacto(p),
              R"({"id":"p1","nome":"\u0001/)"
              "\x7f"
              R"(\n\r\b\f","origens":["/home/ana/Fotos","/mnt/b"],"destino":"/media/backup",)"
              R"("modo":"sincronizar","seJaExistir":"substituirSeMaisNovo","verificar":true,)"
              R"("manterDatas":true,"ignorarOcultos":false,"ignorarPadroes":["*.tmp"],)"
              R"("ultimaExecucao":{"quandoMs":1700000000000,"bytes":10,"arquivos":2,)"
              R"("duracaoMs":300,"erros":1,"cancelada":false},"criadoMs":-5})");
    // Both forms go through the same reader and must give back an equal project, control
    // characters included.
    for (const auto& escrito : {escrever_projeto_json(p), escrever_projeto_compacto(p)}) {
        auto lido = ler_projeto_json(escrito);
        ASSERT_TRUE(lido) << lido.erro().texto;
        EXPECT_EQ(*lido, p);
    }
    p.ultimaExecucao.reset();
    EXPECT_NE(escrever_projeto_compacto(p).find(R"("ultimaExecucao":null,)"), std::string::npos);
}

}  // namespace
}  // namespace velkora::projetos
