// What the tests of the per-file copy, the block copy and the workers share: a
// run context over a temporary folder, items made from real files, content
// helpers, and a fake mount table in which the folder is a drive of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "motor/contexto.h"
#include "motor/verificador.h"
#include "motor/win/volumes.h"
#include "motor/win/win.h"
#include "temporario_teste.h"

namespace motor::teste {

inline constexpr std::uint64_t MIB = std::uint64_t{1} << 20;

// Whether the platform makes files without a name (O_TMPFILE); Windows
// writes under a temporary name instead.
inline constexpr bool ARQUIVOS_SEM_NOME =
#ifdef _WIN32
    false;
#else
    true;
#endif

inline std::string bytes(std::size_t n, unsigned semente = 1) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 2654435761u + semente * 40503u + i / 4099) >> 7);
    return s;
}

inline std::vector<std::uint8_t> digest(Algoritmo algoritmo, const std::string& dados) {
    Verificador v = criar_verificador(algoritmo);
    atualizar_verificador(v, reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size());
    return finalizar_verificador(std::move(v));
}

// File content against the expected bytes, without printing megabytes on a
// mismatch.
inline ::testing::AssertionResult tem_conteudo(const std::string& caminho,
                                               const std::string& esperado) {
    std::ifstream f(caminho, std::ios::binary);
    const std::string lido{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (lido == esperado) return ::testing::AssertionSuccess();
    auto falha = ::testing::AssertionFailure()
                 << caminho << ": " << lido.size() << " bytes, " << esperado.size() << " esperados";
    if (lido.size() < 64 && esperado.size() < 64) falha << " (\"" << lido << "\")";
    return falha;
}

// Polls until `condicao` holds. No timing is asserted: a condition that never
// comes shows as the test's timeout.
template <class F>
void esperar_que(F condicao) {
    while (!condicao())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class CopiaTeste : public PastaTemporaria {
  protected:
    void TearDown() override {
        contexto_.reset();
        definir_raizes_sistema({});
        PastaTemporaria::TearDown();
    }

    // The run context, made on first use so each test sets its options first.
    ContextoCopia& contexto(std::uint64_t bloco = 4 * MIB) {
        if (!contexto_) {
            contexto_.emplace(opcoes_, bloco, progresso_, controle_);
            primeiro_numero_ = contexto_->contador_temporarios.load();
        }
        return *contexto_;
    }

    // Temporary-file numbers the run has drawn: one per attempt that got to
    // creating its file.
    std::uint64_t numeros_tirados() {
        return contexto().contador_temporarios.load() - primeiro_numero_;
    }

    // An item as the walk lists a file.
    ItemCopia item(const std::string& origem, const std::string& destino) const {
        auto info = ler_informacao(origem, Links::seguir);
        EXPECT_TRUE(info) << origem;
        ItemCopia i;
        i.origem = origem;
        i.destino = destino;
        if (info) {
            i.tamanho = info->tamanho;
            i.criacao = info->criacao;
            i.acesso = info->acesso;
            i.escrita = info->escrita;
            i.atributos = info->atributos;
        }
        return i;
    }

    // Names in the folder that look like temporary files.
    std::vector<std::string> temporarios_em(const std::string& pasta) const {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(pasta)) {
            const std::string nome = e.path().filename().string();
            if (nome.starts_with(".vk") && nome.ends_with(".tmp")) nomes.push_back(nome);
        }
        return nomes;
    }

    // A mount table in which the temporary folder is a drive of its own
    // (device 0:77), read by the run's context from now on.
    void montar_pasta_como_unidade() {
        std::filesystem::create_directories(caminho("sondas/sys"));
        definir_raizes_sistema({caminho("sondas/mountinfo"), caminho("sondas/sys")});
        reconectar();
    }
    void desconectar() const { escrever_mountinfo(false); }
    void reconectar() const { escrever_mountinfo(true); }

    Opcoes opcoes_;
    std::shared_ptr<Progresso> progresso_ = std::make_shared<Progresso>();
    std::shared_ptr<Controle> controle_ = std::make_shared<Controle>();
    std::optional<ContextoCopia> contexto_;
    // The run's first temporary-file number.
    std::uint64_t primeiro_numero_ = 0;

  private:
    void escrever_mountinfo(bool com_pasta) const {
        std::string texto = "21 1 0:20 / / rw,relatime shared:1 - ext4 /dev/raiz rw\n";
        if (com_pasta)
            texto += "22 21 0:77 / " + raiz_ + " rw,relatime shared:2 - ext4 /dev/teste rw\n";
        // Written whole and renamed in, so a reader never sees half a table.
        const std::string novo = caminho("sondas/mountinfo.novo");
        std::ofstream(novo) << texto;
        std::filesystem::rename(novo, caminho("sondas/mountinfo"));
    }
};

}  // namespace motor::teste
