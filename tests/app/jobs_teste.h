// A job registry on the fake application, with a temporary tree to copy and
// APPDATA inside it. Every job still running is cancelled and waited for
// before the tree goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "copias/comandos.h"
#include "copias/copias.h"
#include "json/escrita.h"
#include "motor/arvore_teste.h"
#include "motor/win/injecao.h"
#include "pasta_temporaria.h"

namespace velkora {

// A test usually starts a job with iniciar, waits on its events with progresso or concluida, then
// compares the tree with ler. The helpers that return a value report problems with ADD_FAILURE,
// since the ASSERT macros need a function returning void.
class Jobs : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("APPDATA", (pasta_ / "appdata").c_str(), 1);
        // One file per batch, so that a slow file holds up one worker only.
        setenv("VELKORA_LOTE", "1", 1);
        // Shortens the pause between progress samples, before the application is given the
        // registry.
        copias_->intervalo_progresso = std::chrono::milliseconds(1);
        app_->registrar(copias_);
    }

    void TearDown() override {
        // The jobs must have ended before the injections are cleared and APPDATA is unset, as a
        // running copy could still depend on both. Cancelling first keeps a slow job from holding
        // up the wait.
        aguardar_segundo_plano(app_, [this] {
            for (const auto& copia : copias_em_execucao(*copias_))
                copia->controle->cancelar();
        });
        motor::injecao::limpar();
        unsetenv("APPDATA");
    }

    std::string caminho(const std::string& relativo) const { return pasta_ / relativo; }

    // The path's JSON string, quoted and escaped ("\\" in a Windows path).
    std::string json(const std::string& relativo) const {
        return vjson::escrever(vjson::Documento(caminho(relativo)), vjson::Forma::compacta);
    }

    // Both this and ler take a path relative to the temporary folder, so a test names its trees
    // simply "o" and "d".
    void arvore(const std::string& raiz, const std::vector<motor::teste::Entrada>& entradas) const {
        motor::teste::construir(caminho(raiz), entradas);
    }

    std::map<std::string, std::string> ler(const std::string& raiz) const {
        return motor::teste::ler_arvore(caminho(raiz));
    }

    // A request copying the folder "o" into "d", asking about existing files;
    // `extra` adds members.
    std::string pedido(const std::string& extra = {}) const {
        // The comma is added only with extra, because the reader refuses a trailing one. A member
        // repeated in extra replaces the default, as como_argumento keeps the last value:
        // "verificar":false after "verificar":true gives false.
        return R"({"origens":[)" + json("o") + R"(],"destino":)" + json("d") +
               R"(,"modo":"copiar","seJaExistir":"perguntar","verificar":true,)"
               R"("manterDatas":false,"ignorarOcultos":false)" +
               (extra.empty() ? "" : "," + extra) + "}";
    }

    // Takes text through the same reader and conversion as a command's argument. Invalid JSON is
    // reported and the call goes on with whatever d holds.
    static vjson::Valor argumentos(const std::string& texto) {
        vjson::Documento d;
        if (auto e = vjson::ler_documento(texto, d)) ADD_FAILURE() << *e << " in " << texto;
        return vjson::como_argumento(d);
    }

    // Commands share this signature, so the function itself is passed in and runs against the
    // fixture's application and registry.
    Resposta comando(Resposta (*funcao)(const App&, Copias&, const vjson::Valor&),
                     const std::string& args) {
        return funcao(app_, *copias_, argumentos(args));
    }

    // An accepted command gives "(aceito)", so a test expecting a refusal fails with a readable
    // text.
    static std::string recusa(const Resposta& r) { return r ? "(aceito)" : r.erro().texto; }

    static vjson::Documento valor(const Resposta& r) {
        if (!r) {
            ADD_FAILURE() << r.erro().texto;
            return {};
        }
        return *r;
    }

    // Returns the new job's id, or 0 after recording a failure when the command is refused.
    std::uint64_t iniciar(const std::string& pedido_json) {
        const auto r = comando(iniciar_copia, R"({"pedido":)" + pedido_json + "}");
        if (!r) {
            ADD_FAILURE() << r.erro().texto;
            return 0;
        }
        return r->get<std::uint64_t>();
    }

    static std::string id_json(std::uint64_t id) { return R"({"id":)" + std::to_string(id) + "}"; }

    // Matching the id as well as the name keeps another job's end from satisfying the wait.
    vjson::Documento concluida(std::uint64_t id) {
        return app_
            ->aguardar([id](const Evento& e) {
                return e.nome == "copia-concluida" && e.json()["id"] == id;
            })
            .json();
    }

    // Waits for a progress sample of job `id` that satisfies `condicao`.
    vjson::Documento progresso(std::uint64_t id,
                               const std::function<bool(const vjson::Documento&)>& condicao) {
        // condicao can be captured by reference because the wait ends before this call returns.
        return app_
            ->aguardar([id, &condicao](const Evento& e) {
                if (e.nome != "copia-progresso") return false;
                const auto d = e.json();
                return d["id"] == id && condicao(d);
            })
            .json();
    }

    // Filters the samples the application holds at the time of the call, keeping their order.
    std::vector<vjson::Documento> progressos(std::uint64_t id) const {
        std::vector<vjson::Documento> saida;
        for (const auto& e : app_->eventos("copia-progresso")) {
            auto d = e.json();
            if (d["id"] == id) saida.push_back(std::move(d));
        }
        return saida;
    }

    // Gives null, with a failure recorded, when the registry does not find the id.
    std::shared_ptr<Copia> copia(std::uint64_t id) {
        auto c = buscar_copia(*copias_, id);
        if (!c) ADD_FAILURE() << c.erro();
        return c ? *c : nullptr;
    }

    // Declared first and so destroyed last: the folder outlives the application and the registry.
    PastaTemporaria pasta_;
    std::shared_ptr<AplicacaoFalsa> app_ = std::make_shared<AplicacaoFalsa>();
    std::shared_ptr<Copias> copias_ = std::make_shared<Copias>();
};

}  // namespace velkora
