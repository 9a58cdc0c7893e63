#include "atualizador/instalacao.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "atualizador/versao.h"

namespace velkora::atualizador {

namespace fs = std::filesystem;

namespace {

std::string erro_sistema(int e) {
    return std::string(std::strerror(e)) + " (os error " + std::to_string(e) + ")";
}

void sincronizar_pasta(const std::string& pasta) {
    const int fd = open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

motor::Resposta<void, std::string> desempacotar(const std::string& pacote,
                                                const std::string& destino) {
    std::unique_ptr<archive, decltype(&archive_read_free)> leitor(archive_read_new(),
                                                                  &archive_read_free);
    std::unique_ptr<archive, decltype(&archive_write_free)> escritor(archive_write_disk_new(),
                                                                     &archive_write_free);
    archive_read_support_filter_gzip(leitor.get());
    archive_read_support_format_tar(leitor.get());
    // Nothing outside the destination, through ".." or a link; absolute names
    // are refused below, as the destination itself is absolute.
    archive_write_disk_set_options(
        escritor.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                            ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_NO_OVERWRITE);
    const auto falha = [](archive* a) {
        const char* texto = archive_error_string(a);
        return std::string("o pacote da atualização não pôde ser aberto: ") +
               (texto != nullptr ? texto : "erro desconhecido");
    };
    if (archive_read_open_filename(leitor.get(), pacote.c_str(), 1 << 16) != ARCHIVE_OK) {
        return falha(leitor.get());
    }
    archive_entry* entrada = nullptr;
    for (;;) {
        const int r = archive_read_next_header(leitor.get(), &entrada);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return falha(leitor.get());
        const mode_t tipo = archive_entry_filetype(entrada);
        if (tipo != AE_IFREG && tipo != AE_IFDIR && tipo != AE_IFLNK) continue;
        const char* lido = archive_entry_pathname(entrada);
        const std::string nome = lido != nullptr ? lido : "";
        if (nome.empty() || nome.front() == '/') {
            return std::string("o pacote da atualização traz um nome inválido: ") + nome;
        }
        archive_entry_set_pathname(entrada, (destino + "/" + nome).c_str());
        // The package's owners mean nothing here.
        archive_entry_set_uid(entrada, getuid());
        archive_entry_set_gid(entrada, getgid());
        archive_entry_set_perm(entrada, archive_entry_perm(entrada) & 0755);
        if (archive_write_header(escritor.get(), entrada) != ARCHIVE_OK)
            return falha(escritor.get());
        const void* bloco = nullptr;
        std::size_t tamanho = 0;
        la_int64_t posicao = 0;
        for (;;) {
            const int d = archive_read_data_block(leitor.get(), &bloco, &tamanho, &posicao);
            if (d == ARCHIVE_EOF) break;
            if (d != ARCHIVE_OK) return falha(leitor.get());
            if (archive_write_data_block(escritor.get(), bloco, tamanho, posicao) != ARCHIVE_OK)
                return falha(escritor.get());
        }
        if (archive_write_finish_entry(escritor.get()) != ARCHIVE_OK) return falha(escritor.get());
    }
    if (archive_write_close(escritor.get()) != ARCHIVE_OK) return falha(escritor.get());
    return {};
}

}  // namespace

std::optional<std::string> raiz_do_programa(const std::string& programa) {
    const fs::path versao = fs::path(programa).parent_path();
    const fs::path versoes = versao.parent_path();
    if (versoes.filename() != "versoes") return std::nullopt;
    const fs::path raiz = versoes.parent_path();
    std::error_code e;
    if (!fs::is_symlink(raiz / "atual", e)) return std::nullopt;
    if (fs::canonical(raiz / "atual", e) != fs::canonical(versao, e) || e) return std::nullopt;
    return raiz.string();
}

motor::Resposta<void, std::string> verificar_escrita(const std::string& raiz) {
    const std::string prova = raiz + "/.velkora-escrita-" + std::to_string(getpid());
    const int fd = open(prova.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "a pasta de instalação " + raiz + " não permite gravar: " + erro_sistema(errno);
    }
    close(fd);
    unlink(prova.c_str());
    return {};
}

motor::Resposta<ProgramaNovo, std::string> instalar_pacote(const std::string& pacote,
                                                           const std::string& raiz,
                                                           const std::string& versao) {
    // The version names a folder: only a plain version may.
    if (!ler_versao(versao) || versao.find('/') != std::string::npos) {
        return std::string("versão inválida: ") + versao;
    }
    if (auto escrita = verificar_escrita(raiz); !escrita) return escrita.erro();
    const std::string versoes = raiz + "/versoes";
    if (mkdir(versoes.c_str(), 0755) != 0 && errno != EEXIST) {
        return "a pasta " + versoes + " não pôde ser criada: " + erro_sistema(errno);
    }
    const std::string final = versoes + "/" + versao;
    // The release that `atual` names is never taken apart underneath it.
    std::error_code vinculo;
    if (fs::exists(final, vinculo) && fs::equivalent(raiz + "/atual", final, vinculo) && !vinculo) {
        return "a versão " + versao + " já é a instalada";
    }
    const std::string parcial = versoes + "/." + versao + ".parcial-" + std::to_string(getpid());
    std::error_code e;
    fs::remove_all(parcial, e);
    if (mkdir(parcial.c_str(), 0755) != 0) {
        return "a pasta " + parcial + " não pôde ser criada: " + erro_sistema(errno);
    }
    auto apagar_parcial = [&] { fs::remove_all(parcial, e); };
    if (auto r = desempacotar(pacote, parcial); !r) {
        apagar_parcial();
        return r.erro();
    }
    struct stat st {};
    const std::string novo = parcial + "/" + NOME_PROGRAMA;
    if (lstat(novo.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) == 0) {
        apagar_parcial();
        return std::string("o pacote da atualização não traz o programa ") + NOME_PROGRAMA;
    }
    sincronizar_pasta(parcial);
    // A folder of this release left by an earlier attempt that never switched.
    fs::remove_all(final, e);
    if (rename(parcial.c_str(), final.c_str()) != 0) {
        const int erro = errno;
        apagar_parcial();
        return "a versão nova não pôde tomar seu lugar: " + erro_sistema(erro);
    }
    sincronizar_pasta(versoes);
    const std::string link_novo = raiz + "/.atual.novo";
    unlink(link_novo.c_str());
    if (symlink(("versoes/" + versao).c_str(), link_novo.c_str()) != 0 ||
        rename(link_novo.c_str(), (raiz + "/atual").c_str()) != 0) {
        const int erro = errno;
        unlink(link_novo.c_str());
        return "a troca para a versão nova falhou: " + erro_sistema(erro);
    }
    sincronizar_pasta(raiz);
    return ProgramaNovo{raiz + "/atual/" + NOME_PROGRAMA};
}

}  // namespace velkora::atualizador
