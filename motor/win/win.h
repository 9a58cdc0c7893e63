// The only door to the operating system for the engine and the application
// (the desktop shell aside). The interface is what the engine expects of the
// Windows file services; each platform implements it in its own folder beside
// this one (posix/ with POSIX/Linux calls, win32/ with Win32). Nothing above
// this layer makes a system call or includes a system header. Every call
// retries on EINTR by itself, and every failure answers an ErroWindows whose
// kind is asked through its predicates (erros.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "motor/tipos.h"
#include "motor/win/erros.h"
#include "motor/win/resposta.h"

namespace motor {

// One conversion between POSIX times and FILETIME, used for reading, writing
// and comparing: seconds × 10^7 + nanoseconds / 100 + 116444736000000000, in
// signed arithmetic (times before 1601 wrap, as they would on Windows). Every
// time the layer answers or takes is a FILETIME; Windows has them as they are.
FileTime para_filetime(timespec t);
timespec de_filetime(FileTime t);

// The attribute word: Windows' own (GetFileInformationByHandleEx); on Linux
// synthesised from what POSIX keeps, where "system" never occurs.
inline constexpr std::uint32_t ATRIBUTO_SOMENTE_LEITURA = 0x1;  // a file with no write bit
inline constexpr std::uint32_t ATRIBUTO_OCULTO = 0x2;           // a name beginning with "."
inline constexpr std::uint32_t ATRIBUTO_SISTEMA = 0x4;
inline constexpr std::uint32_t ATRIBUTO_PASTA = 0x10;
inline constexpr std::uint32_t ATRIBUTO_NORMAL = 0x80;  // when no other bit applies
inline constexpr std::uint32_t ATRIBUTO_LINK = 0x400;   // a symbolic link

enum class TipoEntrada : std::uint8_t { arquivo, pasta, link, outro };

struct Informacao {
    std::uint64_t tamanho = 0;
    // Together they tell one file from another: the device and inode numbers;
    // on Windows the volume serial number and the file id.
    std::uint64_t dispositivo = 0;
    std::uint64_t inode = 0;
    FileTime criacao = 0;  // 0 where the file system keeps no birth time
    FileTime acesso = 0;
    FileTime escrita = 0;
    // The last change of the file's content or metadata, which no call can
    // set back (ctime; ChangeTime); 0 where the system does not say.
    FileTime alteracao = 0;
    // Permission bits, setuid/setgid/sticky included (07777); on Windows 0666
    // or, for a read-only file, 0444 (0777/0555 for a folder).
    std::uint32_t modo = 0;
    std::uint32_t atributos = 0;
    TipoEntrada tipo = TipoEntrada::outro;
};

enum class Links : bool { seguir, nao_seguir };

// The metadata of a path, its last link followed or not: stat or lstat
// through statx, so that the birth time comes along (the attribute word takes
// 0x2 from the last component); on Windows the file opened with
// FILE_FLAG_BACKUP_SEMANTICS (and FILE_FLAG_OPEN_REPARSE_POINT when not
// following) and GetFileInformationByHandleEx.
Resposta<Informacao> ler_informacao(const Caminho& caminho, Links links);

enum class Criacao : std::uint8_t {
    existente,  // the path must exist (OPEN_EXISTING)
    novo,       // fails when anything is at the path, a dangling link included (CREATE_NEW)
    truncar,    // created when absent, emptied when present (CREATE_ALWAYS)
};

// What other opens of the same file may do while a handle is open: the
// Windows share modes (FILE_SHARE_READ, _WRITE, _DELETE), which make a
// conflicting open fail as "in use". POSIX has none: there every open shares
// everything, and callers must not rely on the refusal.
enum Compartilhar : std::uint8_t {
    COMPARTILHAR_NADA = 0,
    COMPARTILHAR_LEITURA = 1,
    COMPARTILHAR_ESCRITA = 2,
    COMPARTILHAR_EXCLUSAO = 4,  // renames and deletes of the open file
    COMPARTILHAR_TUDO = 7,
};

struct Abertura {
    bool ler = true;
    bool escrever = false;
    Criacao criacao = Criacao::existente;
    // Sharing granted to other opens while this one is open (Compartilhar bits).
    std::uint8_t compartilhar = COMPARTILHAR_TUDO;
    // Read-ahead for a front-to-back pass (posix_fadvise SEQUENTIAL,
    // FILE_FLAG_SEQUENTIAL_SCAN).
    bool sequencial = false;
    // Bypassing the system cache (O_DIRECT, FILE_FLAG_NO_BUFFERING): reads and
    // writes then need 4096-aligned memory, offsets and lengths. Where the file
    // system refuses it the file is opened buffered instead; Arquivo::sem_cache()
    // tells which. A copy past the cache does not use it on Linux (see
    // descartar_cache).
    bool sem_cache = false;
    // One end of a copy past the cache: unbuffered as sem_cache on Windows,
    // where the cache manager keeps no range to drop; buffered on Linux, where
    // the copy spares the cache through iniciar_gravacao, aguardar_gravacao
    // and descartar_cache, faster than O_DIRECT there.
    bool copia_sem_cache = false;
    // Reads leave the access time alone (O_NOATIME where permitted: owner or
    // CAP_FOWNER), so re-reads keep the time the copy was given; silently
    // dropped where not permitted.
    bool sem_atime = false;
    // Open a folder (O_DIRECTORY, FILE_FLAG_BACKUP_SEMANTICS) to set its
    // times, attributes and permissions.
    bool pasta = false;
    // A FIFO or device opens at once instead of waiting for its other end
    // (O_NONBLOCK), so the caller can look at what it opened. No effect on files.
    bool nao_bloquear = false;
    // The handle will read or write permissions (READ_CONTROL and WRITE_DAC
    // on Windows; nothing to ask for on POSIX).
    bool com_permissoes = false;
    // Permission bits of a created file, before the umask applies. Windows
    // keeps only whether any write bit is there (the read-only attribute).
    std::uint32_t permissoes = 0666;
};

// The access rules of a file or folder taken as one whole, to be carried from
// one file to another. Linux: the mode bits (never setuid or setgid), the
// access list and, for a folder, its default (inherited) list (libacl); a list
// that says no more than the mode bits is not written, nor an empty default
// list. Windows: the security descriptor's DACL and whether it is protected
// from inheritance. Move-only; opaque above the layer.
class Permissoes {
  public:
    Permissoes();

    // The platform's record, and its deletion.
    struct Dados;
    struct Liberar {
        void operator()(Dados* dados) const noexcept;
    };

  private:
    friend class Arquivo;
    std::unique_ptr<Dados, Liberar> dados_;
};

class Arquivo;

// A write Arquivo::iniciar_escrita started, maybe still in flight: its bytes
// and its file must stay as they are until it is concluded, which the
// destructor does too. Move-only.
class EscritaEmCurso {
  public:
    EscritaEmCurso();
    EscritaEmCurso(EscritaEmCurso&&) noexcept;
    EscritaEmCurso& operator=(EscritaEmCurso&&) noexcept;
    EscritaEmCurso(const EscritaEmCurso&) = delete;
    EscritaEmCurso& operator=(const EscritaEmCurso&) = delete;
    ~EscritaEmCurso();

    // Waits until every byte is written and answers as escrever_tudo would;
    // later calls answer the same.
    Resposta<void> concluir();

    struct Estado;

  private:
    friend class Arquivo;
    std::unique_ptr<Estado> estado_;
};

// The reads of Arquivo::iniciar_leituras_em_lote, in flight while the caller
// does other work. Its entries, their files and buffers must outlive it, and
// the thread that started it concludes it; dropped, it waits for them.
class LeiturasEmCurso {
  public:
    LeiturasEmCurso();
    LeiturasEmCurso(LeiturasEmCurso&&) noexcept;
    LeiturasEmCurso& operator=(LeiturasEmCurso&&) noexcept;
    LeiturasEmCurso(const LeiturasEmCurso&) = delete;
    LeiturasEmCurso& operator=(const LeiturasEmCurso&) = delete;
    ~LeiturasEmCurso();

    // Waits for every read; each entry then holds its answer, as after
    // Arquivo::ler_em_lote. Later calls do nothing.
    void concluir();

    struct Estado;

  private:
    friend class Arquivo;
    std::unique_ptr<Estado> estado_;
};

// An open file or folder. Move-only; closes at scope end.
class Arquivo {
  public:
    Arquivo() = default;
    Arquivo(Arquivo&& outro) noexcept;
    Arquivo& operator=(Arquivo&& outro) noexcept;
    Arquivo(const Arquivo&) = delete;
    Arquivo& operator=(const Arquivo&) = delete;
    ~Arquivo();

    static Resposta<Arquivo> abrir(const Caminho& caminho, const Abertura& abertura);
    // A scratch file for reading and writing, unbuffered (as Abertura::sem_cache)
    // and write-through (O_DSYNC: every write is on the drive when it returns).
    // It is created anew, never through a link (O_CREAT|O_EXCL|O_NOFOLLOW; a file
    // or link left at the name is removed first, a folder is not), and its name
    // is removed as soon as it is open, so a crash leaves nothing behind (where
    // it cannot be removed then, it goes at the close).
    static Resposta<Arquivo> criar_efemero(const Caminho& caminho);
    // A new file without a name in the folder of `destino`, for writing (and
    // reading with Abertura::ler), with the permissions, sharing, cache and
    // access-time choices of `abertura`. No name shows it until
    // renomear_sem_substituir gives it `destino` or another free name, so a
    // crash leaves nothing behind, half-written or otherwise. Linux: O_TMPFILE,
    // linked in through /proc. Fails as not supported (nao_suportado) where
    // the file system or the platform cannot make one: a temporary name
    // stands in then.
    static Resposta<Arquivo> criar_sem_nome(const Caminho& destino, const Abertura& abertura);

    bool aberto() const { return descritor_ != -1; }
    // The path the file was opened under, followed through this handle's
    // renames; for a file without a name yet, the name it is meant to take.
    const Caminho& caminho() const { return caminho_; }
    // The file has no name yet (criar_sem_nome).
    bool sem_nome() const { return sem_nome_; }
    // The same file opened again (never created), with a position and flags
    // of its own: by its path, or through this handle when it has no name.
    Resposta<Arquivo> reabrir(const Abertura& abertura) const;
    // A second handle on this same open file, with its access, closed on its
    // own (dup; DuplicateHandle): another thread can start the file's
    // write-back through it while this handle goes on being used. Closing it
    // deletes nothing, whatever marcar_exclusao asked of this one.
    Resposta<Arquivo> duplicar() const;
    // Whether O_DIRECT is in effect (it may have been refused, or dropped).
    bool sem_cache() const { return sem_cache_; }

    // Reads until `n` bytes are in or the file ends (a read of 0; ReadFile
    // answering 0 bytes). A short read is not taken as the end, as network
    // file systems return them mid-file.
    // Answers the count read; less than `n` means the end was reached.
    Resposta<std::size_t> ler(std::uint8_t* dados, std::size_t n);
    // One read of ler_em_lote: up to `n` bytes from the start of `arquivo`.
    struct Leitura {
        Arquivo* arquivo = nullptr;
        std::uint8_t* dados = nullptr;
        std::size_t n = 0;
        // What ler from the file's start would answer, once done.
        std::optional<Resposta<std::size_t>> resposta = std::nullopt;
    };
    // Each entry read from its file's start as ler reads, the reads of all
    // the files in flight at once through io_uring where the kernel offers it
    // (a drive then works on many small files together, whose reads one by
    // one would each wait for it alone), one after another where it does not.
    // The files' positions are left anywhere.
    static void ler_em_lote(std::vector<Leitura>& leituras);
    // The same without waiting: the reads are in flight when it returns
    // (through io_uring; where the kernel does not offer it they are done
    // by then), and LeiturasEmCurso::concluir waits for them.
    static LeiturasEmCurso iniciar_leituras_em_lote(std::vector<Leitura>& leituras);
    // Writes all `n` bytes, continuing after partial writes. Unbuffered writes
    // need 4096-aligned memory and lengths; the file is cut to size afterwards.
    Resposta<void> escrever_tudo(const std::uint8_t* dados, std::size_t n);
    // The `n` bytes written at `posicao` without waiting for them: through
    // io_uring where the kernel offers it (a write the file system cannot do
    // at once runs in the kernel's own threads, so the caller goes on with
    // other files meanwhile), at once where it does not. Failures, injected
    // ones included, show at EscritaEmCurso::concluir. The file position is
    // left anywhere.
    EscritaEmCurso iniciar_escrita(std::uint64_t posicao, const std::uint8_t* dados, std::size_t n);

    // Moves the file position to `posicao` bytes from the start (lseek,
    // SetFilePointerEx).
    Resposta<void> posicionar(std::uint64_t posicao);
    // The end of file (ftruncate; SetFileInformationByHandle FileEndOfFileInfo).
    Resposta<void> definir_tamanho(std::uint64_t tamanho);
    // Reserves the space and sets the end of file (fallocate; on Windows
    // FileAllocationInfo, then FileEndOfFileInfo); where the file system cannot
    // reserve (NFSv3, sshfs) only the end of file is set.
    Resposta<void> reservar(std::uint64_t tamanho);
    // Starts writing the range to the drive without waiting for it
    // (sync_file_range), as Windows' write-behind does on its own: a large
    // copy then streams to the drive instead of leaving it all dirty in the
    // cache. A hint: failures are ignored; nothing to do on Windows.
    void iniciar_gravacao(std::uint64_t inicio, std::uint64_t tamanho);
    // Writes the range to the drive and waits until it is there
    // (sync_file_range): unlike sincronizar_dados it neither writes the
    // metadata nor flushes the drive's own cache. A failure is a write that
    // did not reach the drive.
    Resposta<void> aguardar_gravacao(std::uint64_t inicio, std::uint64_t tamanho);
    // Drops the range's pages from the page cache (posix_fadvise DONTNEED);
    // pages still to be written stay. A copy past the cache writes through it
    // and drops what it has written back and what it read, which keeps the
    // cache as free of the file as O_DIRECT would while the kernel keeps
    // pipelining the writes. Only the cache's pages wholly inside the range
    // go, and one page of the cache may hold many of the file's, so a file
    // dropped piece by piece is dropped from the start of its first piece
    // each time. A hint: failures are ignored. An empty range drops nothing.
    void descartar_cache(std::uint64_t inicio, std::uint64_t tamanho);
    // How many bytes of the range, cut at the end of the file, the page cache
    // holds (mincore of a mapping of the range); 0 where the file cannot be
    // mapped or the platform cannot tell (Windows).
    std::uint64_t bytes_em_cache(std::uint64_t inicio, std::uint64_t tamanho) const;
    // Whether the page cache holds the first `tamanho` bytes of the file at
    // `caminho` (cut at its end); false where it cannot be opened or mapped.
    // A look, not an open the engine works with: no injected fault applies.
    static bool em_cache(const Caminho& caminho, std::uint64_t tamanho);
    // The data and the size reach the drive (fdatasync, FlushFileBuffers).
    Resposta<void> sincronizar_dados();
    // Also every other piece of metadata and a folder's entries (fsync,
    // FlushFileBuffers).
    Resposta<void> sincronizar();

    Resposta<Informacao> informacao() const;
    // The times and the attribute word (SetFileInformationByHandle,
    // FileBasicInfo): a time of 0, and an attribute word of 0, leave that
    // one unchanged. Linux: futimens for the access and last-write times; the
    // creation time cannot be set and is left; of the word only the read-only
    // bit counts, which takes the write bits away (it never gives them back).
    Resposta<void> definir_datas_e_atributos(FileTime criacao, FileTime acesso, FileTime escrita,
                                             std::uint32_t atributos);
    // The permission bits (fchmod). Windows keeps only the write bits, as the
    // read-only attribute.
    Resposta<void> definir_modo(std::uint32_t modo);
    // The file's access rules (the handle opened with com_permissoes).
    // Failures carry the system's code, which the engine shows as it is. A
    // file system that keeps no lists answers the mode bits alone.
    Resposta<Permissoes> ler_permissoes() const;
    Resposta<void> gravar_permissoes(const Permissoes& permissoes);

    // An exclusive lock of the whole file, not waited for: fails at once,
    // ErroWindows::travado(), when another open file holds it (flock LOCK_EX |
    // LOCK_NB on Linux, advisory: it stops nobody who does not ask; LockFileEx
    // on Windows). Released at the close.
    Resposta<void> bloquear_exclusivo();

    // Renames the file this handle has open; its path then follows it.
    // Windows renames by handle (FileRenameInfoEx, replacing only when asked);
    // Linux goes by the handle's current path. A file without a name is linked
    // in at `novo` (linkat), which fails as ja_existe() when anything is
    // there; it cannot replace (EINVAL).
    Resposta<void> renomear_sem_substituir(const Caminho& novo);
    Resposta<void> renomear_substituindo(const Caminho& novo);

    // Delete-on-close. Windows deletes at the last close whatever the name
    // (FileDispositionInfo); Linux unlinks the handle's current path at the
    // close, and only while that path still names this same file.
    void marcar_exclusao() { excluir_ao_fechar_ = true; }
    // Closes now (honouring the mark). A failing close is ignored, as the
    // engine ignores a failing CloseHandle.
    void fechar();
    // Closes now and answers the close's own failure: a network file system
    // may report a full drive only then. A file marked for deletion goes as
    // with fechar().
    Resposta<void> fechar_verificando();

  private:
    friend struct LeiturasEmCurso::Estado;
    Arquivo(std::intptr_t descritor, Caminho caminho, bool sem_cache);
    // The advice and O_DIRECT that `abertura` asks of a file just opened.
    void aplicar(const Abertura& abertura);
    // The read-ahead advice alone, none for a file opened past the cache.
    void aconselhar(const Abertura& abertura);
    // O_DIRECT on an open file; false where the file system refuses it.
    bool pedir_sem_cache();
    Resposta<void> tirar_sem_cache();
    // pread until `n` bytes are in or the file ends, with no injected fault.
    Resposta<std::size_t> ler_a_partir(std::uint64_t posicao, std::uint8_t* dados, std::size_t n);
    // One read (pread at `posicao`, or read at the file position), through the
    // cache where O_DIRECT refuses it.
    Resposta<std::size_t> ler_uma_vez(std::uint8_t* dados, std::size_t n,
                                      std::optional<std::uint64_t> posicao);
    // escrever_tudo with no injected fault.
    Resposta<void> escrever_daqui(const std::uint8_t* dados, std::size_t n);

    // The descriptor or handle; -1 (also INVALID_HANDLE_VALUE) when closed.
    std::intptr_t descritor_ = -1;
    Caminho caminho_;
    bool sem_cache_ = false;
    bool sem_nome_ = false;
    bool excluir_ao_fechar_ = false;
};

struct EntradaPasta {
    std::string nome;
    TipoEntrada tipo = TipoEntrada::outro;
};

// The entries of one folder, "." and ".." left out, in the system's order
// (readdir; FindFirstFileExW with FindExInfoBasic and the large fetch).
class ListagemPasta {
  public:
    ListagemPasta() = default;
    ListagemPasta(ListagemPasta&& outra) noexcept;
    ListagemPasta& operator=(ListagemPasta&& outra) noexcept;
    ListagemPasta(const ListagemPasta&) = delete;
    ListagemPasta& operator=(const ListagemPasta&) = delete;
    ~ListagemPasta();

    static Resposta<ListagemPasta> abrir(const Caminho& pasta);

    // The next entry; none at the end or when the listing failed part-way,
    // which erro() then tells.
    std::optional<EntradaPasta> proxima();
    const std::optional<ErroWindows>& erro() const { return erro_; }
    // Metadata of an entry, read relative to the open folder (statx at the
    // folder; on Windows what the listing itself returned, or the entry's path).
    Resposta<Informacao> informacao(const EntradaPasta& entrada, Links links) const;
    // Reads the metadata of these entries of the folder from the drive all at
    // once (their statx in one io_uring submission, where the kernel offers
    // it), so that the informacao calls that follow find it in memory instead
    // of each waiting for the drive alone. A hint: failures are ignored, and
    // nothing is done where the platform has no such call (Windows, whose
    // listing carries the metadata) or the first entry's is in memory already.
    void pre_ler_informacoes(const std::vector<EntradaPasta>& entradas) const;

  private:
    void* dir_ = nullptr;
    Caminho pasta_;
    std::optional<ErroWindows> erro_;
};

// One file of pre_ler: its first `tamanho` bytes.
struct PreLeitura {
    const Caminho* caminho = nullptr;
    std::uint64_t tamanho = 0;
};
// Starts reading the files into the page cache without waiting for them
// (posix_fadvise WILLNEED), so that the next files a worker copies are on
// their way from the drive together while it copies the one in hand. The
// opens, hints and closes of all go in one system call through io_uring
// where the kernel offers it (the file's descriptors never enter the
// process), on a ring the calling thread keeps, so that the call returns once
// they are queued; one file after another where it does not. A hint:
// failures are ignored, and nothing is read that the page cache holds
// already.
void pre_ler(const std::vector<PreLeitura>& arquivos);

// Rename that fails, ja_existe(), when anything is at `para`: renameat2 with
// RENAME_NOREPLACE, or link + unlink where the file system lacks it (a plain
// rename(2) would replace silently and is never used for this); MoveFileExW
// without MOVEFILE_REPLACE_EXISTING on Windows. Across volumes it fails.
Resposta<void> renomear_sem_substituir(const Caminho& de, const Caminho& para);
// Replaces a file at `para` atomically, whatever its mode bits (rename(2);
// MoveFileExW with MOVEFILE_REPLACE_EXISTING, the read-only attribute of the
// old file cleared first).
Resposta<void> renomear_substituindo(const Caminho& de, const Caminho& para);
// Deletes a file or a link, never a folder (unlink, DeleteFileW).
Resposta<void> apagar(const Caminho& caminho);
// One level of folder (mkdir, CreateDirectoryW): true when made, false when a
// folder (or a link to one) is already there; anything else at the path
// fails as ja_existe(). `permissoes` before the umask; Windows ignores them.
Resposta<bool> criar_pasta(const Caminho& caminho, std::uint32_t permissoes = 0777);
// The folder and every missing parent; an existing folder is no failure,
// anything else in the way fails as nao_eh_pasta().
Resposta<void> criar_pastas(const Caminho& caminho, std::uint32_t permissoes = 0777);
// Removes a folder, only an empty one (rmdir, RemoveDirectoryW).
Resposta<void> remover_pasta(const Caminho& caminho);
// The file, or the folder with everything inside it; links inside are removed,
// never followed. Nothing there is no failure; the first failure stops it.
Resposta<void> apagar_arvore(const Caminho& caminho);
// A symbolic link at `caminho` holding `alvo` as it is (symlink;
// CreateSymbolicLinkW with a relative target allowed). Fails when anything is
// at `caminho`.
Resposta<void> criar_link(const Caminho& alvo, const Caminho& caminho);
// Makes the folder's entries durable (fsync of the folder), so that a file
// renamed into it survives a crash. Success where the file system cannot
// flush a folder (Linux EINVAL) or where the platform needs no such step.
Resposta<void> sincronizar_pasta(const Caminho& pasta);
// The working folder (getcwd, GetCurrentDirectoryW).
Resposta<Caminho> pasta_atual();
// The path as the system resolves it, every link and ".." gone (realpath;
// GetFinalPathNameByHandleW).
Resposta<Caminho> caminho_real(const Caminho& caminho);

// Makes room in the process's descriptor table for `n` open files, or as
// many as its limit allows, up front: the table grows as files are opened,
// and each time it does while other threads run, every thread that opens a
// file waits out the kernel's grace period (tens of milliseconds). Nothing
// on Windows, whose handle table grows without that.
void reservar_descritores(std::uint64_t n);

// The running process's id (getpid, GetCurrentProcessId).
std::uint32_t id_processo();
// Background mode for the calling thread: lowest CPU priority and idle I/O
// class (setpriority and ioprio_set; THREAD_MODE_BACKGROUND_BEGIN). Failures
// are ignored: a thread that stays normal still works.
void modo_segundo_plano();
// Names the calling thread (pthread_setname_np, cut to the 15 bytes Linux
// keeps; SetThreadDescription).
void nomear_thread(std::string_view nome);

}  // namespace motor
