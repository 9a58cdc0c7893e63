// The copy request: its two readers (JSON text, command argument) with their
// exact messages, and its stored form.
#include "pedido/pedido.h"

#include <gtest/gtest.h>

#include "json/escrita.h"

namespace velkora {
namespace {

// Seven keys in 133 bytes, without braces. Inside `objeto` the extra text starts at column 136, on
// which the expected columns rest: `"bloco":1.5` is 11 bytes long, so its error lands at 146.
constexpr std::string_view BASE =
    R"("origens":["/a"],"destino":"/d","modo":"copiar","seJaExistir":"perguntar",)"
    R"("verificar":true,"manterDatas":false,"ignorarOcultos":false)";

// The comma goes in only with extra text, since a trailing comma would make the JSON invalid and
// the case would test the parser instead of the request.
std::string objeto(std::string_view extra = {}) {
    return "{" + std::string(BASE) + (extra.empty() ? "" : ",") + std::string(extra) + "}";
}

// Reads straight from the text, so errors carry a line and column. `p` keeps what was read, for
// the tests that look at single fields.
std::string do_texto(std::string_view texto, PedidoCopia& p) {
    return vjson::ler_texto(texto, [&p](vjson::Fonte& f) { return ler_pedido_json(f, p); })
        .value_or("ok");
}

// Wraps the request under the key `pedido`, as an argument of the command, and parses it whole
// before reading. A repeated key therefore keeps only its last value, and no position is given.
// The `texto inválido` prefix tells a broken test input from a refusal.
std::string do_argumento(std::string_view pedido, PedidoCopia& p) {
    vjson::Documento args;
    const auto texto = R"({"pedido":)" + std::string(pedido) + "}";
    if (auto e = vjson::ler_documento(texto, args)) return "texto inválido: " + *e;
    const auto recusa = ler_pedido_argumento(vjson::como_argumento(args), "iniciar_copia", p);
    return recusa ? recusa->texto : "ok";
}

// The argument reader puts the names of the argument and the command before the record's own
// message; adding them here lets the table hold the bare message.
std::string argumento_invalido(std::string_view mensagem) {
    return "invalid args `pedido` for command `iniciar_copia`: " + std::string(mensagem);
}

TEST(PedidoCopia, LeiturasComAsMensagensExatas) {
    // A request may also be a list of its fields by position. Ten elements stop just short of
    // `ignorarOcultos`, required at index 10, so the length reported is 10. With two elements the
    // first required gap is `origens` at index 4, so it is 4.
    const std::string dez = R"([null,null,null,null,["/a"],"/d","copiar","pular",true,true])";
    // Swaps the closing bracket for an eleventh element, after which the remaining fourteen fields
    // may be left out.
    const std::string onze = dez.substr(0, dez.size() - 1) + ",false]";
    // Thirteen elements here and thirteen nulls below make 26, one more than the 25 fields.
    // `discreto` and `ignorarPadroes` are given as `false` and `[]` because they refuse null, and
    // that earlier error would hide the surplus element, which starts at column 136.
    std::string vinte_e_seis =
        "[null,null,null,null,[\"/a\"],\"/d\",\"copiar\",\"pular\",true,"
        "true,false,false,[]";
    for (int i = 0; i < 13; ++i)
        vinte_e_seis += ",null";
    vinte_e_seis += "]";

    // One JSON value goes through both readers. Their verdicts part where key order, a repeated
    // key or a surplus element matters, because one meets the text piece by piece and the other a
    // finished document.
    const struct {
        const char* nome;
        std::string json;
        std::string texto;      // the text reader's error, with its place, or "ok"
        // Held without the `invalid args` prefix, which the loop adds unless the value is "ok".
        std::string argumento;  // the argument reader's message, or "ok"
    } casos[] = {
        {"so os obrigatorios", objeto(), "ok", "ok"},
        {"chaves desconhecidas", objeto(R"("x":[1,{"y":null}],"Modo":5,"zz":"")"), "ok", "ok"},
        {"origens vazia",
         R"({"origens":[],"destino":"/d","modo":"m","seJaExistir":"",)"
         R"("verificar":false,"manterDatas":true,"ignorarOcultos":true})",
         "ok", "ok"},
        {"destino em outra caixa",
         R"({"origens":[],"Destino":"/d","modo":"m","seJaExistir":"","verificar":false,)"
         R"("manterDatas":true,"ignorarOcultos":true})",
         "missing field `destino` at line 1 column 116", "missing field `destino`"},
        {"faltam destino e modo",
         R"({"origens":[],"seJaExistir":"","verificar":false,"manterDatas":true,)"
         R"("ignorarOcultos":true})",
         "missing field `destino` at line 1 column 90", "missing field `destino`"},
        {"discreto nulo", objeto(R"("discreto":null)"),
         "invalid type: null, expected a boolean at line 1 column 150",
         "invalid type: null, expected a boolean"},
        {"algoritmo nulo", objeto(R"("algoritmo":null)"), "ok", "ok"},
        {"bytesTotal negativo", objeto(R"("bytesTotal":-1)"),
         "invalid value: integer `-1`, expected u64 at line 1 column 150",
         "invalid value: integer `-1`, expected u64"},
        {"bloco com fracao", objeto(R"("bloco":1.5)"),
         "invalid type: floating point `1.5`, expected u64 at line 1 column 146",
         "invalid type: floating point `1.5`, expected u64"},
        {"paralelos em texto", objeto(R"("paralelos":"4")"),
         "invalid type: string \"4\", expected u64 at line 1 column 150",
         "invalid type: string \"4\", expected u64"},
        {"verificar numero",
         R"({"verificar":1,"origens":["/a"],"destino":"/d","modo":"copiar","seJaExistir":"",)"
         R"("manterDatas":false,"ignorarOcultos":false})",
         "invalid type: integer `1`, expected a boolean at line 1 column 14",
         "invalid type: integer `1`, expected a boolean"},
        // Text is read in written order, an argument in the byte order of its keys.
        {"primeiro erro pela ordem de cada leitor", objeto(R"("tamanhoMaximo":"x","bloco":1.5)"),
         "invalid type: string \"x\", expected u64 at line 1 column 154",
         "invalid type: floating point `1.5`, expected u64"},
        {"ignorarPadroes nulo", objeto(R"("ignorarPadroes":null)"),
         "invalid type: null, expected a sequence at line 1 column 156",
         "invalid type: null, expected a sequence"},
        {"padrao que nao e texto", objeto(R"("ignorarPadroes":["*.tmp",1])"),
         "invalid type: integer `1`, expected a string at line 1 column 162",
         "invalid type: integer `1`, expected a string"},
        {"origens em texto",
         R"({"origens":"/a","destino":"/d","modo":"copiar","seJaExistir":"","verificar":true,)"
         R"("manterDatas":false,"ignorarOcultos":false})",
         "invalid type: string \"/a\", expected a sequence at line 1 column 15",
         "invalid type: string \"/a\", expected a sequence"},
        {"retomarDesde grande demais", objeto(R"("retomarDesde":9223372036854775808)"),
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 169",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"chave repetida", objeto(R"("destino":"/outro")"),
         "duplicate field `destino` at line 1 column 144", "ok"},
        {"pedido em texto", R"("x")",
         "invalid type: string \"x\", expected struct PedidoCopia at line 1 column 3",
         "invalid type: string \"x\", expected struct PedidoCopia"},
        {"pedido numero", "7",
         "invalid type: integer `7`, expected struct PedidoCopia at line 1 column 1",
         "invalid type: integer `7`, expected struct PedidoCopia"},
        {"lista de 11", onze, "ok", "ok"},
        {"lista de 10", dez,
         "invalid length 10, expected struct PedidoCopia with 25 elements at line 1 column 60",
         "invalid length 10, expected struct PedidoCopia with 25 elements"},
        {"lista de 2", "[null,\"x\"]",
         "invalid length 4, expected struct PedidoCopia with 25 elements at line 1 column 10",
         "invalid length 4, expected struct PedidoCopia with 25 elements"},
        {"lista de 26", vinte_e_seis, "trailing characters at line 1 column 136",
         "invalid length 26, expected fewer elements in array"},
    };
    for (const auto& c : casos) {
        // Fresh requests for each case, so that nothing read earlier carries over.
        PedidoCopia texto;
        PedidoCopia argumento;
        EXPECT_EQ(do_texto(c.json, texto), c.texto) << c.nome;
        EXPECT_EQ(do_argumento(c.json, argumento),
                  c.argumento == "ok" ? "ok" : argumento_invalido(c.argumento))
            << c.nome;
    }
}

TEST(PedidoCopia, AusentesFicamAusentesERepetidaValeAUltimaNoArgumento) {
    PedidoCopia p;
    // The `origens` inside the unknown `x` belongs to a skipped value: it must neither count as a
    // repeat nor replace the real list. Null for `algoritmo` leaves it absent.
    ASSERT_EQ(do_texto(objeto(R"("algoritmo":null,"x":{"origens":1})"), p), "ok");
    EXPECT_EQ(p.origens, std::vector<std::string>{"/a"});
    EXPECT_EQ(p.destino, "/d");
    EXPECT_TRUE(p.verificar);
    EXPECT_FALSE(p.discreto);
    EXPECT_TRUE(p.ignorarPadroes.empty());
    // Built from the defaults, so the comparison also covers the fields without a check of their
    // own: a stray value in one of them fails here.
    PedidoCopia esperado;
    esperado.origens = {"/a"};
    esperado.destino = "/d";
    esperado.modo = "copiar";
    esperado.seJaExistir = "perguntar";
    esperado.verificar = true;
    EXPECT_EQ(p, esperado);

    PedidoCopia repetido;
    ASSERT_EQ(do_argumento(objeto(R"("destino":"/outro")"), repetido), "ok");
    EXPECT_EQ(repetido.destino, "/outro");

    PedidoCopia lista;
    // Elements go by position: -5 to `retomarDesde`, `n` to `nome`, 1 and 2 to the two totals. The
    // list ends before `discreto`, so that field and the ones after it keep their defaults.
    ASSERT_EQ(do_texto(R"([-5,"n",1,2,["/a"],"/d","mover","pular",true,true,false])", lista), "ok");
    EXPECT_EQ(lista.retomarDesde, -5);
    EXPECT_EQ(lista.nome, "n");
    EXPECT_EQ(lista.modo, "mover");
    EXPECT_FALSE(lista.discreto);
    EXPECT_FALSE(lista.bloco.has_value());

    PedidoCopia nada;
    // An object without the key `pedido` differs from a bad value under it: the message is about
    // the missing argument and names the command again after the prefix.
    vjson::Documento vazio = vjson::Documento::object();
    const auto recusa =
        ler_pedido_argumento(vjson::como_argumento(vazio), "adicionar_a_fila", nada);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->texto,
              "invalid args `pedido` for command `adicionar_a_fila`: command adicionar_a_fila "
              "missing required key pedido");
}

TEST(PedidoCopia, FormaGuardadaComAs25ChavesEmOrdem) {
    PedidoCopia minimo;
    ASSERT_EQ(do_texto(objeto(), minimo), "ok");
    vjson::Documento d = vjson::Documento::object();
    // Puts the request under the key `pedido` of an existing object, while `pedido_como_json`
    // below returns the request object by itself.
    escrever_pedido(d, minimo);
    const std::string guardado = vjson::escrever(d, vjson::Forma::bonita);
    // The whole text is compared, so key order and the two-space indent count. Absent optionals
    // are written as null rather than left out; `discreto` and `ignorarPadroes`, which have no
    // absent state, get `false` and `[]`.
    EXPECT_EQ(guardado, R"({
  "pedido": {
    "retomarDesde": null,
    "nome": null,
    "bytesTotal": null,
    "arquivosTotal": null,
    "origens": [
      "/a"
    ],
    "destino": "/d",
    "modo": "copiar",
    "seJaExistir": "perguntar",
    "verificar": true,
    "manterDatas": false,
    "ignorarOcultos": false,
    "discreto": false,
    "ignorarPadroes": [],
    "algoritmo": null,
    "relerDoDisco": null,
    "repetirDivergencia": null,
    "tamanhoMaximo": null,
    "copiarPastasVazias": null,
    "seguirLinks": null,
    "ignorarSistema": null,
    "bloco": null,
    "paralelos": null,
    "semCache": null,
    "limiteVelocidade": null,
    "copiarPermissoes": null
  }
})");

    // Values that could be lost on the way: quotes, a newline and a backslash need escaping,
    // 18446744073709551615 is the top of u64, and 0 or `false` in an optional must not come back
    // as absent. Designated initializers must follow the declaration order, so reordering the
    // struct's members breaks this list.
    const PedidoCopia cheio{
        .retomarDesde = -116444736000000000,
        .nome = "Fotos \"2024\"\n",
        .bytesTotal = 18446744073709551615u,
        .arquivosTotal = 3,
        .origens = {"/a b", "/ç"},
        .destino = "/d\\e",
        .modo = "sincronizar",
        .seJaExistir = "manterAmbos",
        .verificar = true,
        .manterDatas = true,
        .ignorarOcultos = true,
        .discreto = true,
        .ignorarPadroes = {"*.tmp", "Thumbs.db"},
        .algoritmo = "blake3",
        .relerDoDisco = false,
        .repetirDivergencia = true,
        .tamanhoMaximo = 0,
        .copiarPastasVazias = false,
        .seguirLinks = true,
        .ignorarSistema = false,
        .bloco = 16777216,
        .paralelos = 8,
        .semCache = false,
        .limiteVelocidade = 1,
        .copiarPermissoes = true,
    };
    const auto documento = pedido_como_json(cheio);
    std::vector<std::string> chaves;
    for (const auto& [chave, valor] : documento.items())
        chaves.push_back(chave);
    // A field added to the request has to be added here too, at its place in the order.
    EXPECT_EQ(chaves, (std::vector<std::string>{"retomarDesde",
                                                "nome",
                                                "bytesTotal",
                                                "arquivosTotal",
                                                "origens",
                                                "destino",
                                                "modo",
                                                "seJaExistir",
                                                "verificar",
                                                "manterDatas",
                                                "ignorarOcultos",
                                                "discreto",
                                                "ignorarPadroes",
                                                "algoritmo",
                                                "relerDoDisco",
                                                "repetirDivergencia",
                                                "tamanhoMaximo",
                                                "copiarPastasVazias",
                                                "seguirLinks",
                                                "ignorarSistema",
                                                "bloco",
                                                "paralelos",
                                                "semCache",
                                                "limiteVelocidade",
                                                "copiarPermissoes"}));
    const std::string compacto = vjson::escrever(documento, vjson::Forma::compacta);
    // The number has to be written as a plain integer, since `retomarDesde` is read as i64, which
    // refuses floating point.
    EXPECT_NE(compacto.find(R"("retomarDesde":-116444736000000000,)"), std::string::npos);

    // Each form is read back through both readers: neither the layout nor the order in which an
    // argument's keys are visited may change the result.
    for (const auto forma : {vjson::Forma::bonita, vjson::Forma::compacta}) {
        PedidoCopia relido;
        ASSERT_EQ(do_texto(vjson::escrever(documento, forma), relido), "ok");
        EXPECT_EQ(relido, cheio);
        PedidoCopia pelo_argumento;
        ASSERT_EQ(do_argumento(vjson::escrever(documento, forma), pelo_argumento), "ok");
        EXPECT_EQ(pelo_argumento, cheio);
    }
    // This text spells out the nulls, while `minimo` came from seven keys, so equality shows that
    // a null optional and a missing key read the same.
    PedidoCopia relido_minimo;
    ASSERT_EQ(do_texto(vjson::escrever(d["pedido"], vjson::Forma::bonita), relido_minimo), "ok");
    EXPECT_EQ(relido_minimo, minimo);
}

}  // namespace
}  // namespace velkora
