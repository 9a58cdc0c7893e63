/*
 * Unpacks a release beside those already installed and switches to it as the last step. The
 * archive goes into a partial folder, its program is checked, the folder is renamed to the
 * version, and only then is the link `atual` replaced. A failure at any of these steps therefore
 * leaves `atual` naming what it named before. From unpacking up to the folder's rename, a failure
 * also deletes the partial folder. Errors come back as text for the user, with the system's or the
 * archive library's reason where there is one.
 */
#include "atualizador/instalacao.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "atualizador/versao.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/win.h"

namespace velkora::atualizador {

namespace {

std::string erro_sistema(const motor::ErroWindows& e) {
    return motor::mensagem_sistema(e);
}

// The same file or folder, both followed through links.
bool mesmo(const std::string& a, const std::string& b) {
    // Device and inode together identify a folder whatever path led to it. If either side cannot
    // be read, as when `atual` does not exist before a first installation, the answer is false.
    const auto x = motor::ler_informacao(a, motor::Links::seguir);
    const auto y = motor::ler_informacao(b, motor::Links::seguir);
    return x && y && x->dispositivo == y->dispositivo && x->inode == y->inode;
}

// Copies the archive entry by entry from a libarchive reader to its disk writer and stops at the
// first failure. Entries already written stay on disk, so the caller deletes the folder; both
// handles are freed on every return.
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
    // libarchive may hold no text for an error, and building a string from a null pointer is
    // undefined, hence the fallback.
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
        // Anything but a clean header ends the unpacking, libarchive's warnings included.
        if (r != ARCHIVE_OK) return falha(leitor.get());
        const mode_t tipo = archive_entry_filetype(entrada);
        // Devices, pipes and sockets are passed over without an error; the next header read skips
        // whatever data they carry.
        if (tipo != AE_IFREG && tipo != AE_IFDIR && tipo != AE_IFLNK) continue;
        const char* lido = archive_entry_pathname(entrada);
        const std::string nome = lido != nullptr ? lido : "";
        if (nome.empty() || nome.front() == '/') {
            return std::string("o pacote da atualização traz um nome inválido: ") + nome;
        }
        // The name is joined only after the test above, which must see it as the archive gave it:
        // "velkora-copy" becomes `<destino>/velkora-copy`.
        archive_entry_set_pathname(entrada, (destino + "/" + nome).c_str());
        // The package's owners mean nothing here: they are never restored
        // (no ARCHIVE_EXTRACT_OWNER), and no special bit travels.
        archive_entry_set_perm(entrada, archive_entry_perm(entrada) & 0755);
        if (archive_write_header(escritor.get(), entrada) != ARCHIVE_OK)
            return falha(escritor.get());
        const void* bloco = nullptr;
        std::size_t tamanho = 0;
        la_int64_t posicao = 0;
        for (;;) {
            // Each block comes with its offset, so holes in a sparse file keep their place. An
            // entry without data, such as a folder, reaches the end at once.
            const int d = archive_read_data_block(leitor.get(), &bloco, &tamanho, &posicao);
            if (d == ARCHIVE_EOF) break;
            if (d != ARCHIVE_OK) return falha(leitor.get());
            if (archive_write_data_block(escritor.get(), bloco, tamanho, posicao) != ARCHIVE_OK)
                return falha(escritor.get());
        }
        if (archive_write_finish_entry(escritor.get()) != ARCHIVE_OK) return falha(escritor.get());
    }
    // The writer leaves some folder attributes until it is closed. Closing it here rather than
    // through the deleter lets a failure be reported.
    if (archive_write_close(escritor.get()) != ARCHIVE_OK) return falha(escritor.get());
    return {};
}

}  // namespace

motor::Resposta<void, std::string> verificar_escrita(const std::string& raiz) {
    // The process id keeps the probes of two running processes apart.
    const std::string prova = raiz + "/.velkora-escrita-" + std::to_string(motor::id_processo());
    auto arquivo = motor::Arquivo::abrir(
        prova,
        {.ler = false, .escrever = true, .criacao = motor::Criacao::novo, .permissoes = 0600});
    if (!arquivo) {
        return "a pasta de instalação " + raiz +
               " não permite gravar: " + erro_sistema(arquivo.erro());
    }
    arquivo->marcar_exclusao();
    return {};
}

motor::Resposta<ProgramaNovo, std::string> instalar_pacote(const std::string& pacote,
                                                           const std::string& raiz,
                                                           const std::string& versao) {
    // The version names a folder: only a plain version may.
    if (!ler_versao(versao) || versao.find('/') != std::string::npos) {
        return std::string("versão inválida: ") + versao;
    }
    // Tested before any folder is made, so that a root that cannot be written is refused with its
    // own message.
    if (auto escrita = verificar_escrita(raiz); !escrita) return escrita.erro();
    const std::string versoes = raiz + "/versoes";
    if (auto r = motor::criar_pasta(versoes, 0755); !r) {
        return "a pasta " + versoes + " não pôde ser criada: " + erro_sistema(r.erro());
    }
    const std::string final = versoes + "/" + versao;
    // The release that `atual` names is never taken apart underneath it.
    if (mesmo(raiz + "/atual", final)) return "a versão " + versao + " já é a instalada";
    // The partial folder lies in `versoes` too, so the later rename stays among siblings. Version
    // 1.2.0 in process 4321 uses `versoes/.1.2.0.parcial-4321`; a leftover of that name is removed
    // first, or its files would mix with the new ones.
    const std::string parcial =
        versoes + "/." + versao + ".parcial-" + std::to_string(motor::id_processo());
    (void)motor::apagar_arvore(parcial);
    if (auto r = motor::criar_pasta(parcial, 0755); !r) {
        return "a pasta " + parcial + " não pôde ser criada: " + erro_sistema(r.erro());
    }
    auto apagar_parcial = [&] { (void)motor::apagar_arvore(parcial); };
    if (auto r = desempacotar(pacote, parcial); !r) {
        apagar_parcial();
        return r.erro();
    }
    const std::string novo = parcial + "/" + NOME_PROGRAMA;
    // Links are not followed, so a link under the program's name is refused. The owner's execute
    // bit is required: mode 0755 passes, 0644 does not.
    const auto programa = motor::ler_informacao(novo, motor::Links::nao_seguir);
    if (!programa || programa->tipo != motor::TipoEntrada::arquivo ||
        (programa->modo & 0100) == 0) {
        apagar_parcial();
        return std::string("o pacote da atualização não traz o programa ") + NOME_PROGRAMA;
    }
    (void)motor::sincronizar_pasta(parcial);
    // A folder of this release left by an earlier attempt that never switched.
    (void)motor::apagar_arvore(final);
    // A folder cannot be renamed over one that has contents, which is why the old folder of this
    // version had to go first.
    if (auto r = motor::renomear_substituindo(parcial, final); !r) {
        apagar_parcial();
        return "a versão nova não pôde tomar seu lugar: " + erro_sistema(r.erro());
    }
    (void)motor::sincronizar_pasta(versoes);
    const std::string link_novo = raiz + "/.atual.novo";
    (void)motor::apagar(link_novo);
    // The target is relative to the link's own folder: `atual` holds `versoes/1.2.0`, so it does
    // not depend on where the root lies.
    auto trocado = motor::criar_link("versoes/" + versao, link_novo);
    if (trocado) trocado = motor::renomear_substituindo(link_novo, raiz + "/atual");
    // The new release's folder stays in place after a failed switch; the next attempt at the same
    // version deletes and replaces it.
    if (!trocado) {
        (void)motor::apagar(link_novo);
        return "a troca para a versão nova falhou: " + erro_sistema(trocado.erro());
    }
    (void)motor::sincronizar_pasta(raiz);
    return ProgramaNovo{raiz + "/atual/" + NOME_PROGRAMA};
}

}  // namespace velkora::atualizador
