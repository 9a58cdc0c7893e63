// A release server for the updater's tests: a small HTTPS server (Python's
// http.server, servidor_atualizacao.py) on 127.0.0.1 with a certificate made for the test by
// openssl, minisign key pairs made by Debian's minisign, and a package of a new release signed with
// them. Each test writes the routes the server answers.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "atualizador/atualizador.h"
#include "json/leitura.h"
#include "pasta_temporaria.h"

// Builds everything an updater test needs in one temporary folder and runs a Python HTTPS server
// over it as a child process. The constructor makes certificates, keys, the package and its
// signatures, writes an empty route table and only then starts the server, which reports its port
// through a pipe. A test then writes manifests and routes into the same folder, hands configuracao
// to the updater and reads the request log. The destructor stops the child before the folder
// member is destroyed.
extern char** environ;

namespace velkora::teste {

// Reads in binary, so archives and signatures come back byte for byte. A file that cannot be
// opened gives an empty string, the same as an empty file.
inline std::string ler_arquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void gravar_arquivo(const std::string& caminho, const std::string& texto) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a command run next sees the whole text.
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

// Paths here are the test's own temporary ones, without blanks.
inline void rodar(const std::string& comando) {
    // ASSERT_EQ returns from the function it stands in, which is why this helper is void. The
    // command's output is discarded, so the message carries the command itself.
    ASSERT_EQ(std::system((comando + " >/dev/null 2>&1").c_str()), 0) << comando;
}

struct Rota {
    int status = 200;
    std::string arquivo;  // the body, a file of the server's folder
    std::string local;    // a Location header
};

class ServidorAtualizacao {
  public:
    // The order matters: keys come before signatures, the package before anything that signs or
    // alters it, and the route table before the server.
    ServidorAtualizacao() {
        const std::string& r = pasta_.caminho();
        // The certificate the server shows, and another that nothing signed.
        for (const char* nome : {"servidor", "estranho"}) {
            // The address stands in subjectAltName because clients check an IP host against that
            // entry. With -nodes the key has no passphrase, so nothing prompts.
            rodar(
                "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                " -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                r + "/" + nome + ".key -out " + r + "/" + nome + ".pem");
        }
        for (const char* nome : {"a", "b"}) {
            // -W leaves the secret key without a password, so the signing commands below run
            // unattended.
            rodar("minisign -G -W -p " + r + "/" + nome + ".pub -s " + r + "/" + nome + ".sec");
        }
        // The new release: a program that writes a mark where it is told.
        std::filesystem::create_directories(r + "/conteudo");
        // The mark goes to the first argument, or to the path in VELKORA_MARCA when no argument is
        // given.
        gravar_arquivo(r + "/conteudo/velkora-copy",
                       "#!/bin/sh\necho nova > \"${1:-$VELKORA_MARCA}\"\n");
        std::filesystem::permissions(r + "/conteudo/velkora-copy",
                                     std::filesystem::perms::owner_all);
        gravar_arquivo(r + "/conteudo/LEIA-ME", "1.1.0\n");
        rodar("tar -czf " + r + "/pacote.tar.gz -C " + r + "/conteudo velkora-copy LEIA-ME");
        // These three sign the same package: the expected key with the new version, the same key
        // with an older version in its trusted comment, and another key with the new version. Each
        // thus differs from the good one in a single point.
        assinar("a", "version:1.1.0", "nova");
        assinar("a", "version:0.9.0", "antiga");
        assinar("b", "version:1.1.0", "outra-chave");
        // -l asks minisign for its legacy signature format; key and version are those of the good
        // signature.
        rodar("minisign -S -l -s " + r + "/a.sec -m " + r + "/pacote.tar.gz -x " + r +
              "/legada.minisig -t version:1.1.0");
        std::string alterado = ler_arquivo(r + "/pacote.tar.gz");
        // Flips the lowest bit of the middle byte. The size stays the same, so only a check of the
        // content can tell this package from the signed one.
        alterado[alterado.size() / 2] = static_cast<char>(alterado[alterado.size() / 2] ^ 0x01);
        gravar_arquivo(r + "/alterado.tar.gz", alterado);
        rotas({});
        iniciar();
    }

    ~ServidorAtualizacao() {
        // pid_ is -1 until a server is spawned, and kill with -1 would signal every process the
        // user may signal. The wait reaps the child and makes sure it has ended.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    std::string caminho(const std::string& nome) const { return pasta_ / nome; }
    std::string url(const std::string& caminho_url) const {
        return "https://127.0.0.1:" + std::to_string(porta_) + caminho_url;
    }
    int porta() const { return porta_; }
    std::string tamanho_pacote() const {
        return std::to_string(std::filesystem::file_size(caminho("pacote.tar.gz")));
    }

    // Replaces the whole table: routes from an earlier call are gone unless given again.
    void rotas(const std::map<std::string, Rota>& rotas) {
        auto d = vjson::Documento::object();
        for (const auto& [caminho_url, rota] : rotas) {
            d[caminho_url] = {
                {"status", rota.status}, {"arquivo", rota.arquivo}, {"local", rota.local}};
        }
        gravar_arquivo(caminho("rotas.json.novo"), d.dump());
        // The rename swaps the finished file in at once, so a reader finds the old table or the
        // new one, not a half-written one.
        std::filesystem::rename(caminho("rotas.json.novo"), caminho("rotas.json"));
    }

    // A manifest in the server's folder, named `nome`, for `versao` at `url`.
    void manifesto(const std::string& nome, const std::string& versao,
                   const std::string& url_pacote, const std::string& assinatura) {
        // The signature field holds the whole minisign file in base64, not just its signature
        // line. The notes include accents and a blank line.
        vjson::Documento d = {{"version", versao},
                              {"notes", "Mais rápido.\n\nMenos memória."},
                              {"pub_date", "2026-12-01T00:00:00Z"},
                              {"url", url_pacote},
                              {"signature", base64(ler_arquivo(caminho(assinatura)))}};
        gravar_arquivo(caminho(nome), d.dump());
    }

    // The request lines the server saw: path, a tab, accept-language.
    std::string pedidos() const { return ler_arquivo(caminho("pedidos.log")); }

    atualizador::Configuracao configuracao(const std::string& downloads) const {
        atualizador::Configuracao c;
        // The placeholders stay in the address for the updater to fill in.
        c.endpoint = url("/v1/update/{{target}}/{{arch}}/{{current_version}}");
        c.chave_publica = ler_arquivo(caminho("a.pub"));
        c.ca = caminho("servidor.pem");
        // Lies between the two signed versions: 1.1.0 is an update, 0.9.0 a step back.
        c.versao_atual = "1.0.0";
        c.pasta_downloads = downloads;
        return c;
    }

  private:
    // The arguments enter the shell command unquoted, so none may contain blanks.
    void assinar(const std::string& chave, const std::string& comentario, const std::string& nome) {
        const std::string& r = pasta_.caminho();
        rodar("minisign -S -s " + r + "/" + chave + ".sec -m " + r + "/pacote.tar.gz -x " + r +
              "/" + nome + ".minisig -t " + comentario);
    }

    static std::string base64(const std::string& texto) {
        static constexpr char T[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string saida;
        std::size_t i = 0;
        for (; i + 2 < texto.size(); i += 3) {
            // The casts to unsigned char keep bytes from 0x80 up from being sign-extended and
            // spilling into the neighbouring bits.
            const unsigned v = (static_cast<unsigned char>(texto[i]) << 16) |
                               (static_cast<unsigned char>(texto[i + 1]) << 8) |
                               static_cast<unsigned char>(texto[i + 2]);
            for (int s = 18; s >= 0; s -= 6)
                saida += T[(v >> s) & 63];
        }
        // One or two bytes are left over. "M" (0x4D) gives "TQ==" and "Ma" gives "TWE=": a missing
        // byte counts as zero bits and its character becomes "=".
        if (i < texto.size()) {
            unsigned v = static_cast<unsigned char>(texto[i]) << 16;
            if (i + 1 < texto.size()) v |= static_cast<unsigned char>(texto[i + 1]) << 8;
            saida += T[(v >> 18) & 63];
            saida += T[(v >> 12) & 63];
            saida += i + 1 < texto.size() ? T[(v >> 6) & 63] : '=';
            saida += '=';
        }
        return saida;
    }

    void iniciar() {
        int tubo[2];
        ASSERT_EQ(pipe(tubo), 0);
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        // The child's standard output becomes the pipe, on which the script prints its port.
        posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
        posix_spawn_file_actions_addclose(&acoes, tubo[0]);
        const std::string script = VELKORA_SERVIDOR_ATUALIZACAO_PY;
        const std::string& r = pasta_.caminho();
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                        const_cast<char*>(r.c_str()), nullptr};
        ASSERT_EQ(posix_spawnp(&pid_, "python3", &acoes, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&acoes);
        // The parent's copy of the write end must go: while it is open, the read below would not
        // see the end of the pipe if the child died, and would wait forever.
        close(tubo[1]);
        std::string linha;
        char c = 0;
        // Blocks until the server has written a full line, so its port is known before a test
        // builds an address.
        while (read(tubo[0], &c, 1) == 1 && c != '\n')
            linha += c;
        close(tubo[0]);
        // An empty or non-numeric line gives 0, which the next check reports as a failed start.
        porta_ = std::atoi(linha.c_str());
        ASSERT_GT(porta_, 0) << "the test server did not start";
    }

    PastaTemporaria pasta_;
    pid_t pid_ = -1;
    int porta_ = 0;
};

}  // namespace velkora::teste
