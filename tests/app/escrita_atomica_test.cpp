#include "escrita_atomica.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/mensagens_sistema.h"
#include "arquivo_texto.h"
#include "pasta_temporaria.h"

namespace {

// The file's text, read through the layer, which takes the path as the writer
// does (the C runtime would read it in the ANSI code page on Windows); a failure
// comes back as its message in brackets, never as an empty text.
std::string conteudo(const std::string& caminho) {
    std::string texto;
    if (const auto erro = ler_arquivo_utf8(caminho, texto)) return "[" + *erro + "]";
    return texto;
}

// Another name of the same length in bytes: its first character turned into as
// many "n".
std::string outro_nome(const std::string& nome) {
    std::size_t n = 1;
    while (n < nome.size() && (static_cast<unsigned char>(nome[n]) & 0xC0) == 0x80)
        ++n;
    return std::string(n, 'n') + nome.substr(n);
}

std::vector<std::string> nomes(const std::string& pasta) {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) {
        n.push_back(e.path().filename().string());
    }
    std::sort(n.begin(), n.end());
    return n;
}

TEST(EscritaAtomica, CriaESubstitui) {
    PastaTemporaria pasta;
    const auto alvo = pasta / "fila.json";
    ASSERT_EQ(escrever_atomico(alvo, "[]"), std::nullopt);
    EXPECT_EQ(conteudo(alvo), "[]");
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(stat(alvo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

    const std::string grande(1 << 20, 'x');
    ASSERT_EQ(escrever_atomico(alvo, grande), std::nullopt);
    EXPECT_EQ(conteudo(alvo), grande);
    ASSERT_EQ(escrever_atomico(alvo, ""), std::nullopt);
    EXPECT_EQ(conteudo(alvo), "");
    EXPECT_EQ(nomes(pasta.caminho()), std::vector<std::string>{"fila.json"});

#ifdef _WIN32
    // Windows keeps no mode bits: an exported file is just written.
    EXPECT_EQ(escrever_atomico(pasta / "relatorio.csv", "x", 0666), std::nullopt);
    EXPECT_EQ(conteudo(pasta / "relatorio.csv"), "x");
#else
    // A file the user exports gets the usual mode of a new file.
    const auto antiga = umask(022);
    const auto exportado = pasta / "relatorio.csv";
    EXPECT_EQ(escrever_atomico(exportado, "x", 0666), std::nullopt);
    umask(antiga);
    ASSERT_EQ(stat(exportado.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
#endif
}

// The temporary name beside a target whose own name is as long as a name may be
// still fits in one name (255 bytes on Linux, 255 UTF-16 units on Windows).
TEST(EscritaAtomica, NomesLongosCabem) {
    const auto cjk = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "\xe6\xbc\xa2";  // 漢, three bytes
        return s;
    };
    // 85 of them fill a name of 255 bytes.
    for (const std::string& nome : {std::string(251, 'a') + ".txt", cjk(80) + ".desktop", cjk(85),
                                    std::string(231, 'b'), "\xc3\xa9" + std::string(250, 'c')}) {
        PastaTemporaria pasta;
        const auto alvo = pasta / nome;
        EXPECT_EQ(escrever_atomico(alvo, "um"), std::nullopt) << nome.size();
        EXPECT_EQ(escrever_atomico(alvo, "dois"), std::nullopt) << nome.size();
        EXPECT_EQ(conteudo(alvo), "dois");
        const auto novo = pasta / outro_nome(nome);
        EXPECT_EQ(criar_atomico(novo, "tres"), std::nullopt) << nome.size();
        EXPECT_EQ(conteudo(novo), "tres");
        EXPECT_EQ(nomes(pasta.caminho()).size(), 2u) << nome.size();
    }
}

TEST(EscritaAtomica, FalhasNaoDeixamTemporarioNemTocamOAntigo) {
    PastaTemporaria pasta;
    EXPECT_EQ(escrever_atomico(pasta / "falta/fila.json", "x"), velkora::teste::sem_pasta());
    EXPECT_EQ(escrever_atomico(pasta / "falta/fila.json", "x"), "caminho não encontrado");

    const auto pasta_alvo = pasta / "alvo";
    std::filesystem::create_directory(pasta_alvo);
    std::ofstream(pasta_alvo + "/dentro") << "1";
    EXPECT_EQ(escrever_atomico(pasta_alvo, "x"), velkora::teste::eh_pasta());
    EXPECT_EQ(conteudo(pasta_alvo + "/dentro"), "1");
    EXPECT_EQ(nomes(pasta.caminho()), std::vector<std::string>{"alvo"});
}

// A write cut short (here by a file-size limit, which binds root too): the old
// content stays and the partial temporary file is removed.
TEST(EscritaAtomica, EscritaInterrompidaMantemOAntigo) {
#ifdef _WIN32
    GTEST_SKIP() << "o Windows não tem fork nem limite de tamanho de arquivo por processo";
#else
    PastaTemporaria pasta;
    const auto alvo = pasta / "unidades.json";
    ASSERT_EQ(escrever_atomico(alvo, "antigo"), std::nullopt);
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{16, 16};
        setrlimit(RLIMIT_FSIZE, &limite);
        const auto erro = escrever_atomico(alvo, std::string(4096, 'n')).value_or("");
        [[maybe_unused]] const auto n = write(canal[1], erro.data(), erro.size());
        _exit(0);
    }
    close(canal[1]);
    char buf[256];
    const auto n = read(canal[0], buf, sizeof buf);
    close(canal[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0),
              "erro do sistema 27: File too large");
    EXPECT_EQ(conteudo(alvo), "antigo");
    EXPECT_EQ(nomes(pasta.caminho()), std::vector<std::string>{"unidades.json"});
#endif
}

TEST(EscritaAtomica, EscritoresSimultaneosDeixamUmTextoInteiro) {
    PastaTemporaria pasta;
    const auto alvo = pasta / "fila.json";
    std::vector<std::thread> escritores;
    for (char c = 'a'; c < 'i'; ++c) {
        escritores.emplace_back([&alvo, c] {
            for (int i = 0; i < 20; ++i) {
                EXPECT_EQ(escrever_atomico(alvo, std::string(65536, c)), std::nullopt);
            }
        });
    }
    for (auto& t : escritores)
        t.join();
    const auto final = conteudo(alvo);
    ASSERT_EQ(final.size(), 65536u);
    EXPECT_EQ(final, std::string(65536, final[0]));
    EXPECT_EQ(nomes(pasta.caminho()), std::vector<std::string>{"fila.json"});
}

}  // namespace
