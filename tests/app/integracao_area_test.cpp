// The clipboard's copied files: the URI lists read, the wait for the shell's
// answers bounded, and the reply of estado_explorer.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "integracao/area_transferencia.h"
#include "integracao/comandos.h"
#include "json/escrita.h"

namespace velkora::integracao::teste {
namespace {

// Follows copied files from clipboard text to the JSON reply: `caminhos_de_uris` turns a list into
// local paths, `arquivos_copiados` asks for two formats and picks one, and `estado_explorer`
// writes the result out. `AreaFalsa` answers inside `pedir` for the formats it holds and keeps the
// callback for others, so a test can leave a request open or answer it late. Where answers do come
// the bound is two minutes, which keeps slow machines from failing; where one never comes it is a
// millisecond.
TEST(UrisDaArea, CaminhosLocaisDecodificados) {
    const struct {
        std::string texto;
        std::vector<std::string> caminhos;
    } casos[] = {
        {"copy\nfile:///home/u/a%20b.txt\nfile:///tmp/x", {"/home/u/a b.txt", "/tmp/x"}},
        {"cut\nfile:///x\n", {"/x"}},
        {"# comentário\r\nfile:///a\r\nfile://localhost/b\r\n", {"/a", "/b"}},
        {"FILE:///Maiusc\nfile://LocalHost/c", {"/Maiusc", "/c"}},
        {"file:/um/so", {"/um/so"}},
        {"file:///%C3%A9t%C3%A9/%25/%3f", {"/été/%/?"}},
        {"file:///bytes%FF", {"/bytes\xff"}},
        {"file:///com espaço cru", {"/com espaço cru"}},
        {"http://exemplo.com/a\nsmb://srv/x\nfile://outro/share/x\n/sem/esquema", {}},
        {"file:///barra%2Fescapada\nfile:///nul%00\nfile:///mau%zz\nfile:///curto%4", {}},
        {"file:///curto%\nfile:///fragmento#x\nfile:\nfile://\nfile://localhost", {}},
        {"file:relativo\nfile:///ok", {"/ok"}},
        {"", {}},
        {"\n\n", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(caminhos_de_uris(c.texto), c.caminhos) << c.texto;
}

// Answers at once with what it holds for a format; keeps the request of any
// other format without answering.
class AreaFalsa final : public AreaTransferencia {
  public:
    explicit AreaFalsa(std::map<std::string, std::optional<std::string>, std::less<>> conteudos)
        : conteudos_(std::move(conteudos)) {}

    void pedir(std::string_view alvo, Entrega entregar) override {
        pedidos.emplace_back(alvo);
        const auto it = conteudos_.find(alvo);
        // A missing key means no answer at all; a key holding nullopt means an immediate answer
        // that there is nothing in that format.
        if (it == conteudos_.end()) {
            pendentes.push_back(std::move(entregar));
            return;
        }
        entregar(it->second);
    }

    std::vector<std::string> pedidos;
    std::vector<Entrega> pendentes;

  private:
    std::map<std::string, std::optional<std::string>, std::less<>> conteudos_;
};

const std::string GNOME(ALVO_GNOME);
const std::string URIS(ALVO_URIS);

TEST(ArquivosCopiados, ListaDoGnomeSenaoAListaDeUris) {
    // The gnome list wins only if it yields a path: `copy` with no file after it falls through to
    // the URI list.
    const struct {
        std::map<std::string, std::optional<std::string>, std::less<>> conteudos;
        std::vector<std::string> arquivos;
    } casos[] = {
        {{{GNOME, "copy\nfile:///g"}, {URIS, "file:///u"}}, {"/g"}},
        {{{GNOME, std::nullopt}, {URIS, "file:///u1\r\nfile:///u2\r\n"}}, {"/u1", "/u2"}},
        {{{GNOME, "copy\n"}, {URIS, "file:///u"}}, {"/u"}},
        {{{GNOME, "cut\nhttp://x/y"}, {URIS, "https://x/y"}}, {}},
        {{{GNOME, std::nullopt}, {URIS, std::nullopt}}, {}},
    };
    for (const auto& c : casos) {
        AreaFalsa area(c.conteudos);
        EXPECT_EQ(arquivos_copiados(area, std::chrono::minutes(2)), c.arquivos);
        // Both formats are requested every time, even when the gnome list alone would do.
        EXPECT_EQ(area.pedidos, (std::vector<std::string>{GNOME, URIS}));
    }
}

TEST(ArquivosCopiados, EsperaLimitadaERespostaTardiaInofensiva) {
    // The gnome list never comes: the URI list is not taken before the bound.
    AreaFalsa area({{URIS, "file:///u"}});
    EXPECT_EQ(arquivos_copiados(area, std::chrono::milliseconds(1)),
              std::vector<std::string>{"/u"});
    ASSERT_EQ(area.pendentes.size(), 1u);
    // The call has already returned, so whatever the callback writes to must outlive it.
    area.pendentes[0]("copy\nfile:///tarde");

    AreaFalsa muda({});
    EXPECT_TRUE(arquivos_copiados(muda, std::chrono::milliseconds(1)).empty());
    ASSERT_EQ(muda.pendentes.size(), 2u);
    for (auto& entregar : muda.pendentes)
        entregar("file:///tarde");
}

TEST(ArquivosCopiados, RespostaDeOutraThread) {
    std::thread entrega;
    class Adiada final : public AreaTransferencia {
      public:
        explicit Adiada(std::thread& t) : t_(t) {}
        void pedir(std::string_view alvo, Entrega entregar) override {
            if (alvo == ALVO_GNOME) {
                // The callback is moved into the thread because it is used after `pedir` returns.
                t_ = std::thread([e = std::move(entregar)] { e("copy\nfile:///de/la"); });
            } else {
                entregar(std::nullopt);
            }
        }

      private:
        std::thread& t_;
    } adiada(entrega);
    EXPECT_EQ(arquivos_copiados(adiada, std::chrono::minutes(2)),
              std::vector<std::string>{"/de/la"});
    // EXPECT above lets a failure still reach this join; destroying a joinable thread would end
    // the process.
    entrega.join();
}

TEST(EstadoExplorer, SemSelecaoNemPastaComAArea) {
    auto app = std::make_shared<AplicacaoFalsa>();
    const vjson::Valor sem_argumentos = vjson::Valor::object();

    // With no clipboard registered the command still succeeds, with an empty `area`.
    auto vazia = estado_explorer(app, sem_argumentos);
    ASSERT_TRUE(vazia);
    EXPECT_EQ(vjson::escrever(*vazia, vjson::Forma::compacta),
              R"({"selecao":[],"pasta":null,"area":[]})");

    // Registered under the interface type, not as `AreaFalsa`.
    app->registrar<AreaTransferencia>(
        std::make_shared<AreaFalsa>(std::map<std::string, std::optional<std::string>, std::less<>>{
            {GNOME, "copy\nfile:///home/u/Fotos%202024\nfile:///home/u/a%22b.txt"},
            {URIS, std::nullopt}}));
    auto r = estado_explorer(app, sem_argumentos);
    ASSERT_TRUE(r);
    EXPECT_EQ(vjson::escrever(*r, vjson::Forma::compacta),
              R"({"selecao":[],"pasta":null,"area":["/home/u/Fotos 2024","/home/u/a\"b.txt"]})");
}

TEST(ComandosIntegracao, Tabela) {
    const auto comandos = comandos_integracao();
    // The order counts: the tests of `aplicar_integracao` take it by index 0.
    ASSERT_EQ(comandos.size(), 2u);
    EXPECT_EQ(comandos[0].nome, "aplicar_integracao");
    EXPECT_EQ(comandos[0].execucao, Execucao::sincrona);
    EXPECT_EQ(comandos[1].nome, "estado_explorer");
    EXPECT_EQ(comandos[1].execucao, Execucao::assincrona);
}

}  // namespace
}  // namespace velkora::integracao::teste
