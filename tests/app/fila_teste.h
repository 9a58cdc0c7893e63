// The queue on the fake application: a registry and a queue, APPDATA in a
// temporary tree, and a mount table that makes the tree's folders "A" and "B"
// two drives (anything else in the tree lies on no known drive). Jobs that
// never end on their own are copies limited to 1 byte per second. At the end
// every run of the program quits, so nothing more starts, and every job is
// cancelled and waited for before the tree goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "arquivo_texto.h"
#include "copias/copias.h"
#include "copias/job.h"
#include "fila/agendador.h"
#include "fila/comandos.h"
#include "json/escrita.h"
#include "motor/arvore_teste.h"
#include "motor/win/injecao.h"
#include "motor/win/volumes.h"
#include "pasta_temporaria.h"
#include "pedido/pedido.h"

namespace velkora {

using Estados = std::vector<std::pair<std::uint64_t, std::string>>;

// One run of the program: its application, registry and queue.
struct Programa {
    std::shared_ptr<AplicacaoFalsa> app = std::make_shared<AplicacaoFalsa>();
    std::shared_ptr<Copias> copias = std::make_shared<Copias>();
    std::shared_ptr<Fila> fila = std::make_shared<Fila>();

    Programa() {
        copias->intervalo_progresso = std::chrono::milliseconds(1);
        app->registrar(copias);
        registrar_fila(*app, fila);
    }

    // Quits: nothing starts any more, and every job ends, the one a pass
    // under way still starts included.
    void encerrar() const {
        app->bandeiras().encerrando = true;
        aguardar_segundo_plano(app, [this] {
            for (const auto& copia : copias_em_execucao(*copias))
                copia->controle->cancelar();
        });
    }
};

class FilaTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("APPDATA", caminho("appdata").c_str(), 1);
        setenv("VELKORA_LOTE", "1", 1);
        std::ofstream(caminho("mountinfo"))
            << "36 1 0:50 / " << caminho("A") << " rw,relatime shared:1 - ext4 /dev/x rw\n"
            << "37 1 0:51 / " << caminho("B") << " rw,relatime shared:2 - ext4 /dev/y rw\n";
        std::filesystem::create_directories(caminho("sys"));
        motor::definir_raizes_sistema({caminho("mountinfo"), caminho("sys")});
    }

    void TearDown() override {
        for (const auto& p : programas_)
            p->encerrar();
        motor::definir_raizes_sistema({});
        motor::injecao::limpar();
        unsetenv("APPDATA");
        unsetenv("VELKORA_LOTE");
    }

    // A new run over the same APPDATA, as after a restart.
    Programa& novo_programa() { return *programas_.emplace_back(std::make_unique<Programa>()); }
    Programa& p() { return *programas_.front(); }

    std::string caminho(const std::string& relativo) const { return pasta_ / relativo; }

    // The path's JSON string, quoted and escaped ("\\" in a Windows path).
    std::string json(const std::string& relativo) const {
        return vjson::escrever(vjson::Documento(caminho(relativo)), vjson::Forma::compacta);
    }

    // A request copying the folders `origens` (each given here a 64 KiB file
    // and a small one) into `destino`; `lento`: it never ends unless
    // cancelled. A file already there is left as it is: a job may be reading
    // it, and a file rewritten under it ends that job in errors.
    std::string pedido(const std::vector<std::string>& origens, const std::string& destino,
                       bool lento = false) const {
        auto lista = vjson::Documento::array();
        for (const auto& o : origens) {
            std::vector<motor::teste::Entrada> faltam;
            for (const auto& e : {motor::teste::Entrada{"a.bin", std::string(64 * 1024, 'a')},
                                  motor::teste::Entrada{"b/c.txt"}}) {
                if (!std::filesystem::exists(caminho(o + "/" + e.caminho))) faltam.push_back(e);
            }
            motor::teste::construir(caminho(o), faltam);
            lista.push_back(caminho(o));
        }
        vjson::Documento d = vjson::Documento::object();
        d["origens"] = lista;
        d["destino"] = caminho(destino);
        d["modo"] = "copiar";
        d["seJaExistir"] = "substituir";
        d["verificar"] = false;
        d["manterDatas"] = false;
        d["ignorarOcultos"] = false;
        if (lento) {
            d["paralelos"] = 1;
            d["limiteVelocidade"] = 1;
        }
        return vjson::escrever(d, vjson::Forma::compacta);
    }

    static vjson::Valor argumentos(const std::string& texto) {
        vjson::Documento d;
        if (auto e = vjson::ler_documento(texto, d)) ADD_FAILURE() << *e << " in " << texto;
        return vjson::como_argumento(d);
    }

    static std::string recusa(const Resposta& r) { return r ? "(aceito)" : r.erro().texto; }

    static vjson::Documento valor(const Resposta& r) {
        if (!r) {
            ADD_FAILURE() << r.erro().texto;
            return {};
        }
        return *r;
    }

    // Adds a task and gives its id.
    std::uint64_t adicionar(Programa& prog, const std::string& pedido_json,
                            const std::string& nome = "tarefa") {
        const auto r =
            adicionar_a_fila(prog.app, *prog.copias, *prog.fila,
                             argumentos(R"({"pedido":)" + pedido_json + R"(,"nome":")" + nome +
                                        R"(","bytesTotal":1000,"arquivosTotal":2})"));
        if (!r) {
            ADD_FAILURE() << r.erro().texto;
            return 0;
        }
        return r->get<std::uint64_t>();
    }
    std::uint64_t adicionar(const std::string& pedido_json, const std::string& nome = "tarefa") {
        return adicionar(p(), pedido_json, nome);
    }

    // A job started directly, outside the queue, that holds its drives.
    std::uint64_t job_direto(Programa& prog, const std::string& pedido_json) {
        PedidoCopia lido;
        if (auto e = vjson::ler_argumento(argumentos(pedido_json),
                                          [&lido](vjson::Fonte& f) { return ler(f, lido); })) {
            ADD_FAILURE() << *e;
        }
        const auto id = prog.copias->novo_id();
        if (auto erro = iniciar_job(prog.app, id, lido, false)) ADD_FAILURE() << *erro;
        return id;
    }

    vjson::Documento listar(Programa& prog) {
        return valor(listar_fila(prog.app, *prog.copias, *prog.fila, argumentos("{}")));
    }
    vjson::Documento listar() { return listar(p()); }

    // id → estado, in queue order.
    std::vector<std::pair<std::uint64_t, std::string>> estados(Programa& prog) {
        std::vector<std::pair<std::uint64_t, std::string>> saida;
        for (const auto& linha : listar(prog))
            saida.emplace_back(linha["id"].get<std::uint64_t>(),
                               linha["estado"].get<std::string>());
        return saida;
    }
    std::vector<std::pair<std::uint64_t, std::string>> estados() { return estados(p()); }

    void cancelar(Programa& prog, std::uint64_t id) {
        auto copia = buscar_copia(*prog.copias, id);
        ASSERT_TRUE(copia) << copia.erro();
        (*copia)->controle->cancelar();
    }

    vjson::Documento concluida(Programa& prog, std::uint64_t id) {
        return prog.app
            ->aguardar([id](const Evento& e) {
                return e.nome == "copia-concluida" && e.json()["id"] == id;
            })
            .json();
    }

    // Waits until the thread of job `id` has returned, the pass its end runs
    // included: nothing of the job is left to happen. The job is discarded,
    // so that its thread holds the last reference to its record.
    void aguardar_fim(Programa& prog, std::uint64_t id) {
        std::weak_ptr<Copia> registro;
        {
            const auto copia = buscar_copia(*prog.copias, id);
            ASSERT_TRUE(copia) << copia.erro();
            registro = *copia;
        }
        aguardar_que(
            [&] {
                const auto copia = registro.lock();
                return copia->com_resultado(
                    [](const auto& resultado) { return resultado.has_value(); });
            },
            "result of job " + std::to_string(id));
        descartar(*prog.copias, id);
        aguardar_que([&] { return registro.expired(); }, "end of job " + std::to_string(id));
    }

    // Waits until `condicao` holds; the bound only keeps a broken test from hanging.
    static void aguardar_que(const std::function<bool()>& condicao, const std::string& o_que) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!condicao()) {
            if (std::chrono::steady_clock::now() > limite) {
                ADD_FAILURE() << "never happened: " << o_que;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits until the task's state, as listed, is `estado`.
    void aguardar_estado(Programa& prog, std::uint64_t id, const std::string& estado) {
        aguardar_que(
            [&] {
                for (const auto& [tid, e] : estados(prog))
                    if (tid == id && e == estado) return true;
                return false;
            },
            "task " + std::to_string(id) + " " + estado);
    }

    // The queue file's text, none when it cannot be read. Through the layer: a
    // job's end may be saving it, and on Windows that rename holds it for
    // deletion, which an open not sharing deletion is refused.
    std::string arquivo_fila() const {
        std::string texto;
        (void)ler_arquivo_utf8(caminho("appdata/VelkoraCopy/fila.json"), texto);
        return texto;
    }

    PastaTemporaria pasta_;

  private:
    std::vector<std::unique_ptr<Programa>> programas_ = [] {
        std::vector<std::unique_ptr<Programa>> v;
        v.push_back(std::make_unique<Programa>());
        return v;
    }();
};

}  // namespace velkora
