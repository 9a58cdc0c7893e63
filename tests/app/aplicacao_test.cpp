// The application side shared by the shell and the tests: shared states, the
// blocking pool, the command shape and the argument readers.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <condition_variable>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "app/comando.h"
#include "app/pool_bloqueante.h"
#include "app/thread.h"
#include "motor/win/erros.h"
#include "motor/win/injecao.h"
#ifdef _WIN32
#include "motor/win/win32/utf16.h"

// The mingw-w64 headers do not declare it.
extern "C" __declspec(dllimport) HRESULT WINAPI GetThreadDescription(HANDLE, PWSTR*);
#endif

namespace velkora {
namespace {

TEST(PoolBloqueante, CresceQuandoTodasAsThreadsEstaoOcupadas) {
    // Every task waits until all have started: a pool that queued instead of
    // growing would never let them finish.
    constexpr int N = 12;
    PoolBloqueante pool;
    // The latch opens only on the twelfth arrival, so twelve tasks must each hold a thread at the
    // same moment before one can return.
    std::latch todas(N);
    std::vector<std::future<int>> futuros;
    for (int i = 0; i < N; ++i) {
        futuros.push_back(pool.executar([&todas, i] {
            todas.arrive_and_wait();
            return i * i;
        }));
    }
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(futuros[static_cast<std::size_t>(i)].get(), i * i);
    // The threads now idle still have to be counted here: the default idle time must outlast the
    // loop above, or the number could already have dropped below 12.
    EXPECT_GE(pool.threads(), static_cast<std::size_t>(N));
}

TEST(PoolBloqueante, ReaproveitaThreadsOciosasEEncerraAsQueSobram) {
    // One millisecond of idle time lets the threads retire while the test watches. Each get() ends
    // a task before the next is sent, so no two of the twenty overlap.
    PoolBloqueante pool(std::chrono::milliseconds(1));
    for (int i = 0; i < 20; ++i)
        pool.executar([] {}).get();
    // Idle threads end on their own; the pool still serves afterwards.
    while (pool.threads() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pool.executar([] { return 7; }).get(), 7);
}

TEST(PoolBloqueante, FalhasChegamComoTexto) {
    PoolBloqueante pool;
    // aguardar_tarefa waits for the future and turns an exception from the task into an error
    // text, so nothing is rethrown into the caller.
    auto ok = aguardar_tarefa(pool.executar([] { return 3; }));
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 3);
    auto falha =
        aguardar_tarefa(pool.executar([]() -> int { throw std::runtime_error("quebrou"); }));
    ASSERT_FALSE(falha);
    EXPECT_EQ(falha.erro(), "a tarefa falhou: quebrou");
    // A system_error is worded by the operating system. EAGAIN is 11 on Linux, hence the number in
    // the text; on Windows the runtime's code is first mapped to a system one, so the expected
    // text is computed.
    auto sistema = aguardar_tarefa(
        pool.executar([]() -> int { throw std::system_error(EAGAIN, std::generic_category()); }));
    ASSERT_FALSE(sistema);
#ifdef _WIN32
    EXPECT_EQ(sistema.erro(),
              "a tarefa falhou: " + motor::mensagem_sistema(motor::erro_do_runtime(EAGAIN)));
#else
    EXPECT_EQ(sistema.erro(), "a tarefa falhou: Resource temporarily unavailable (os error 11)");
#endif
}

TEST(PoolBloqueante, DestruidoTerminaAsTarefasQueRecebeu) {
    std::atomic<int> feitas{0};
    {
        // The inner scope destroys the pool while tasks may still be queued or asleep, and its
        // destructor has to see all eight through. The counter is declared outside because the
        // tasks write to it until then, and dropping the futures must not cancel anything.
        PoolBloqueante pool;
        for (int i = 0; i < 8; ++i) {
            (void)pool.executar([&feitas] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++feitas;
            });
        }
    }
    EXPECT_EQ(feitas.load(), 8);
}

struct Contador {
    int n = 0;
};

TEST(Aplicacao, EstadosPorTipo) {
    const auto app = std::make_shared<AplicacaoFalsa>();
    // A type that nobody registered gives null, both before the registration and for int after it.
    // A registered one gives back the very same shared object.
    EXPECT_EQ(app->estado<Contador>(), nullptr);
    auto contador = std::make_shared<Contador>();
    app->registrar(contador);
    EXPECT_EQ(app->estado<Contador>(), contador);
    EXPECT_EQ(app->estado<int>(), nullptr);
    EXPECT_FALSE(app->bandeiras().encerrando.load());
}

vjson::Valor argumentos(std::string_view texto) {
    vjson::Documento d;
    if (auto e = vjson::ler_documento(texto, d)) ADD_FAILURE() << *e;
    return vjson::como_argumento(d);
}

// Folds the outcome of ler_chave into one string, the refusal's text or "(aceito)" when there is
// none, so that success and each wording of a refusal can be compared alike.
template <class T>
std::string lido(std::string_view texto, std::string_view chave, T& valor) {
    const auto recusa = ler_chave(argumentos(texto), "pausar_copia", chave, valor);
    return recusa ? recusa->texto : "(aceito)";
}

TEST(ArgumentosDeComando, TextosDeChaveAusenteEValorInvalido) {
    std::uint64_t id = 0;
    EXPECT_EQ(lido(R"({"id":7,"id":9})", "id", id), "(aceito)");
    EXPECT_EQ(id, 9u);  // a repeated key keeps its last value

    // Keys match by exact case, so "Id" does not serve for "id", and arguments that are no object
    // count as a missing key instead of a wrong type.
    const struct {
        const char* args;
        const char* esperado;
    } casos_id[] = {
        {"{}", "command pausar_copia missing required key id"},
        {R"({"Id":1})", "command pausar_copia missing required key id"},
        {"[1]", "command pausar_copia missing required key id"},
        {R"({"id":"1"})",
         "invalid args `id` for command `pausar_copia`: invalid type: string \"1\", expected u64"},
        {R"({"id":-1})",
         "invalid args `id` for command `pausar_copia`: invalid value: integer `-1`, expected u64"},
        {R"({"id":null})",
         "invalid args `id` for command `pausar_copia`: invalid type: null, expected u64"},
        {R"({"id":1.5})",
         "invalid args `id` for command `pausar_copia`: invalid type: floating "
         "point `1.5`, expected u64"},
    };
    for (const auto& c : casos_id) {
        std::uint64_t v = 0;
        EXPECT_EQ(lido(c.args, "id", v), c.esperado) << c.args;
    }

    std::vector<std::string> destinos;
    // One bad element refuses the whole list, and the message describes that element, the integer
    // 2, not the list around it.
    EXPECT_EQ(lido(R"({"destinos":["/a",2]})", "destinos", destinos),
              "invalid args `destinos` for command `pausar_copia`: invalid type: integer `2`, "
              "expected a string");
    EXPECT_EQ(lido(R"({"destinos":{}})", "destinos", destinos),
              "invalid args `destinos` for command `pausar_copia`: invalid type: map, expected a "
              "sequence");
    EXPECT_EQ(lido(R"({"destinos":["/a","/b"]})", "destinos", destinos), "(aceito)");
    EXPECT_EQ(destinos, (std::vector<std::string>{"/a", "/b"}));

    std::string acao;
    EXPECT_EQ(lido(R"({"acao":true})", "acao", acao),
              "invalid args `acao` for command `pausar_copia`: invalid type: boolean `true`, "
              "expected a string");
}

TEST(Comando, EstadosAchadosQuandoOComandoRoda) {
    const auto app = std::make_shared<AplicacaoFalsa>();
    const App handle = app;
    // The wrapped function is made before a Contador exists, so the state has to be looked up at
    // each call. The first call is refused without running the body; the second finds a fresh
    // counter at 0 and adds 2.
    auto funcao = com_estados<Contador>(
        [](const App&, Contador& contador, const vjson::Valor& args) -> Resposta {
            contador.n += args.value("mais", 0);
            return vjson::Documento(contador.n);
        });
    auto sem_estado = funcao(handle, argumentos(R"({"mais":2})"));
    ASSERT_FALSE(sem_estado);
    EXPECT_EQ(sem_estado.erro().texto, "estado não registrado");

    app->registrar(std::make_shared<Contador>());
    auto resposta = funcao(handle, argumentos(R"({"mais":2})"));
    ASSERT_TRUE(resposta);
    EXPECT_EQ(*resposta, vjson::Documento(2));
}

TEST(ThreadsDaAplicacao, NomeCortadoEFalhaComOTextoDoSistema) {
    std::string nome;
    auto t = criar_thread("copia-123456789012", [&nome] {
#ifdef _WIN32
        PWSTR descricao = nullptr;
        if (SUCCEEDED(::GetThreadDescription(::GetCurrentThread(), &descricao))) {
            nome = motor::win32::de_utf16(descricao);
            ::LocalFree(descricao);
        }
#else
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        nome = buf;
#endif
    });
    ASSERT_TRUE(t);
    // The join also orders the write to nome before the reads below.
    t->join();
#ifdef _WIN32
    EXPECT_EQ(nome, "copia-123456789012");  // Windows keeps the whole name
#else
    // Linux thread names hold 15 characters plus the terminator, and pthread_setname_np refuses
    // longer ones instead of cutting them. The name asked for has 18 characters, so its last three
    // go.
    EXPECT_EQ(nome, "copia-123456789");
#endif

    motor::injecao::falhar(
        {"criar_thread", motor::injecao::Erro::sem_recursos, 1, false, "copia-9"});
    auto falha = criar_thread("copia-9", [] {});
    // The injection is cleared before the assertion, which may leave the test and would otherwise
    // carry the failure into later ones.
    motor::injecao::limpar();
    ASSERT_FALSE(falha);
#ifdef _WIN32
    EXPECT_EQ(falha.erro(),
              motor::mensagem_sistema(motor::injecao::erro_de(motor::injecao::Erro::sem_recursos)));
#else
    EXPECT_EQ(falha.erro(), "Resource temporarily unavailable (os error 11)");
#endif
}

// A thread that nobody joins runs its body only once it has been let go: the
// MinGW threads library gives the record of a thread let go after its body
// returned to the next new thread while the ending one still uses it.
TEST(ThreadsDaAplicacao, SoltaSoComecaDepoisDeSolta) {
    std::mutex mutex;
    std::condition_variable cv;
    bool aguardando = false;
    bool comecou = false;
    bool comecou_antes_de_solta = false;
    // The first hook holds up the release until the new thread has either reported that it waits
    // or run its body, and notes which. The second hook is that report. A body that starts too
    // early is thus caught every time, not only under unlucky scheduling.
    ganchos_soltura(
        [&] {
            std::unique_lock trava(mutex);
            // Either the body has run or the thread waits to be let go.
            EXPECT_TRUE(
                cv.wait_for(trava, std::chrono::minutes(2), [&] { return aguardando || comecou; }));
            comecou_antes_de_solta = comecou;
        },
        [&] {
            std::lock_guard trava(mutex);
            aguardando = true;
            cv.notify_all();
        });
    // There is no thread object to join, so this promise tells when the body has ended its work on
    // the locals it captures by reference.
    std::promise<void> fim;
    auto fim_futuro = fim.get_future();
    const auto erro = soltar_thread("solta", [&] {
        {
            std::lock_guard trava(mutex);
            comecou = true;
        }
        cv.notify_all();
        fim.set_value();
    });
    // The hooks refer to locals of this test, so they are taken out before an assertion can
    // return.
    ganchos_soltura({}, {});
    ASSERT_EQ(erro, std::nullopt);
    fim_futuro.wait();
    EXPECT_FALSE(comecou_antes_de_solta);

    motor::injecao::falhar(
        {"criar_thread", motor::injecao::Erro::sem_recursos, 1, false, "solta-2"});
    // When no thread can be created the caller gets the system's text, and the body is never run,
    // not even on the calling thread.
    const auto falha = soltar_thread("solta-2", [] { ADD_FAILURE() << "never started"; });
    motor::injecao::limpar();
    EXPECT_EQ(falha,
              motor::mensagem_sistema(motor::injecao::erro_de(motor::injecao::Erro::sem_recursos)));
}

}  // namespace
}  // namespace velkora
