// Files, folders and listings through the wide Win32 calls, on the \\?\ forms the
// engine hands over.
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "motor/win/caminhos.h"
#include "motor/win/comum.h"
#include "motor/win/win.h"
#include "motor/win/win32/falhas.h"
#include "motor/win/win32/utf16.h"
#ifdef VELKORA_INJECAO
#include "motor/win/injecao.h"
#endif

// kernel32 has it since Windows 10 1607; mingw-w64's headers do not declare it.
extern "C" __declspec(dllimport) HRESULT WINAPI SetThreadDescription(HANDLE, PCWSTR);

namespace motor {
namespace {

using win32::injetado;
using win32::para_utf16;
using win32::ultimo_erro;

// mingw-w64 hides this class behind a version test that no _WIN32_WINNT passes.
constexpr auto FileRenameInfoExClasse = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// Full sharing for opens that only look: ler_informacao uses it so that asking about a file
// neither blocks a program that is writing, renaming or deleting it nor is refused because of one.
constexpr DWORD TODOS_PODEM = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What unbuffered reads and writes need of their memory and lengths: whole
// sectors, 4096 bytes covering both sizes drives have. Checked here as well,
// so a misaligned call fails alike where the system would let it through.
constexpr std::size_t SETOR_SEM_CACHE = 4096;

// Both the address and the length must be multiples of 4096: a buffer at 0x2000 with n = 8192
// passes, the same buffer with n = 5000 fails, since 5000 % 4096 is 904. A length of zero passes.
bool alinhado(const std::uint8_t* dados, std::size_t n) {
    return reinterpret_cast<std::uintptr_t>(dados) % SETOR_SEM_CACHE == 0 &&
           n % SETOR_SEM_CACHE == 0;
}

// Descriptors travel as integers outside the Win32 calls. Under this cast -1 is
// INVALID_HANDLE_VALUE, which is why fechar and the moves use -1 for "no file held".
HANDLE handle_de(std::intptr_t descritor) {
    return reinterpret_cast<HANDLE>(descritor);
}

std::intptr_t descritor_de(HANDLE h) {
    return reinterpret_cast<std::intptr_t>(h);
}

// Translates the engine's own sharing bits one by one. With no bit set the result is 0, an
// exclusive open: any other open of the file fails with a sharing violation until the handle
// closes.
DWORD compartilhamento(std::uint8_t bits) {
    DWORD r = 0;
    if ((bits & COMPARTILHAR_LEITURA) != 0) r |= FILE_SHARE_READ;
    if ((bits & COMPARTILHAR_ESCRITA) != 0) r |= FILE_SHARE_WRITE;
    if ((bits & COMPARTILHAR_EXCLUSAO) != 0) r |= FILE_SHARE_DELETE;
    return r;
}

// Joins the two halves into one count of 100-nanosecond steps since 1601. The high half is widened
// before the shift, as shifting a 32-bit value by 32 is undefined: high 1 and low 2 give
// 4294967298.
FileTime de_ft(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Only symbolic links and mount points (junctions) count as links. Other reparse points, such as
// deduplicated files or cloud placeholders, hold content of their own and keep their plain type.
// The attribute is tested first because the tag means nothing without it.
bool eh_link(DWORD atributos, DWORD marca) {
    return (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (marca == IO_REPARSE_TAG_SYMLINK || marca == IO_REPARSE_TAG_MOUNT_POINT);
}

// The order matters: a link to a folder and a junction both carry FILE_ATTRIBUTE_DIRECTORY too, so
// testing for a folder first would report them as folders and a walk would descend through them.
TipoEntrada tipo_de(DWORD atributos, DWORD marca) {
    if (eh_link(atributos, marca)) return TipoEntrada::link;
    if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) return TipoEntrada::pasta;
    if ((atributos & FILE_ATTRIBUTE_DEVICE) != 0) return TipoEntrada::outro;
    return TipoEntrada::arquivo;
}

// Windows keeps no mode bits: a read-only file reads as one without write bits,
// folders as searchable.
std::uint32_t modo_de(DWORD atributos) {
    // Worked values: a plain file gives 0666, a read-only file 0444, a folder 0777 and a read-only
    // folder 0555.
    std::uint32_t modo = (atributos & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) modo |= 0111;
    return modo;
}

// Shared by the handle path and the name path, so both fill the same fields by the same rules.
// `marca` is the reparse tag, or 0 when there is none or it is not known.
Informacao de_handle_info(const BY_HANDLE_FILE_INFORMATION& b, DWORD marca) {
    Informacao i;
    // The size comes in two 32-bit halves: high 1 and low 0 is 4294967296 bytes, 4 GiB.
    i.tamanho = (static_cast<std::uint64_t>(b.nFileSizeHigh) << 32) | b.nFileSizeLow;
    i.dispositivo = b.dwVolumeSerialNumber;
    // The file index identifies a file only together with the volume serial in `dispositivo`; two
    // volumes may well use the same index.
    i.inode = (static_cast<std::uint64_t>(b.nFileIndexHigh) << 32) | b.nFileIndexLow;
    i.criacao = de_ft(b.ftCreationTime);
    i.acesso = de_ft(b.ftLastAccessTime);
    i.escrita = de_ft(b.ftLastWriteTime);
    i.atributos = b.dwFileAttributes;
    i.modo = modo_de(b.dwFileAttributes);
    i.tipo = tipo_de(b.dwFileAttributes, marca);
    return i;
}

Resposta<Informacao> informacao_do_handle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION b{};
    if (!::GetFileInformationByHandle(h, &b)) return ultimo_erro();
    DWORD marca = 0;
    if ((b.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO t{};
        if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &t, sizeof t))
            marca = t.ReparseTag;
    }
    Informacao i = de_handle_info(b, marca);
    FILE_BASIC_INFO basica{};
    if (::GetFileInformationByHandleEx(h, FileBasicInfo, &basica, sizeof basica))
        i.alteracao = static_cast<FileTime>(basica.ChangeTime.QuadPart);
    return i;
}

// What the folder entry itself says, for files that cannot be opened at all.
Resposta<Informacao> informacao_do_nome(const std::wstring& caminho) {
    // This call needs no handle from us, but it knows neither the volume serial nor the file
    // index. Both stay zero, so an answer from here cannot be used to tell whether two names are
    // the same file.
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!::GetFileAttributesExW(caminho.c_str(), GetFileExInfoStandard, &d)) return ultimo_erro();
    BY_HANDLE_FILE_INFORMATION b{};
    b.dwFileAttributes = d.dwFileAttributes;
    b.ftCreationTime = d.ftCreationTime;
    b.ftLastAccessTime = d.ftLastAccessTime;
    b.ftLastWriteTime = d.ftLastWriteTime;
    b.nFileSizeHigh = d.nFileSizeHigh;
    b.nFileSizeLow = d.nFileSizeLow;
    return de_handle_info(b, 0);
}

// `n` must be the size of the structure that `classe` expects, including any name that trails it;
// the system rejects a buffer that is too short.
Resposta<void> definir_info(HANDLE h, FILE_INFO_BY_HANDLE_CLASS classe, void* dados, DWORD n) {
    if (!::SetFileInformationByHandle(h, classe, dados, n)) return ultimo_erro();
    return {};
}

// Renames the open file: FileRenameInfoEx with `bandeiras`, or FileRenameInfo
// with ReplaceIfExists where the system lacks it.
Resposta<void> renomear_handle(HANDLE h, const Caminho& novo, FILE_INFO_BY_HANDLE_CLASS classe,
                               DWORD palavra) {
    const std::wstring nome = para_utf16(novo);
    // FILE_RENAME_INFO ends in a one-character array, so the name runs on past the structure and
    // the buffer must hold both. On 64-bit Windows the structure takes 24 bytes: a name of 10
    // characters asks for 24 + 22 = 46 bytes, terminator included.
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + (nome.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint8_t> espaco(bytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(espaco.data());
    // Flags shares its storage with the BOOLEAN ReplaceIfExists. For FileRenameInfoEx the word is
    // a set of flags; for FileRenameInfo a 1 sets ReplaceIfExists and a 0 clears it.
    info->Flags = palavra;
    info->RootDirectory = nullptr;
    // Counted in bytes and without the terminator: 20 for a name of 10 characters. The zero that
    // ends the name comes from the buffer being filled with zeros.
    info->FileNameLength = static_cast<DWORD>(nome.size() * sizeof(wchar_t));
    std::copy(nome.begin(), nome.end(), info->FileName);
    return definir_info(h, classe, info, static_cast<DWORD>(bytes));
}

}  // namespace

// Opens the name for its attributes alone, asks the handle and closes it. Asking for no data
// access lets it describe files whose content is locked by others or not readable by this user.
Resposta<Informacao> ler_informacao(const Caminho& caminho, Links links) {
    if (auto e = injetado("informacao", caminho)) return *e;
    const std::wstring largo = para_utf16(caminho);
    // Without backup semantics CreateFileW refuses to open a folder. With the reparse flag added
    // below, the open stops at a link instead of going through to its target.
    DWORD bandeiras = FILE_FLAG_BACKUP_SEMANTICS;
    if (links == Links::nao_seguir) bandeiras |= FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = ::CreateFileW(largo.c_str(), FILE_READ_ATTRIBUTES, TODOS_PODEM, nullptr,
                             OPEN_EXISTING, bandeiras, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        // Some files refuse even this open, such as the system's paging file. Their folder entry
        // can still be read, so these two errors turn to the name; every other one is the answer.
        if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
            return informacao_do_nome(largo);
        return ErroWindows{static_cast<int>(e)};
    }
    // The answer, with any error code inside it, is taken before CloseHandle, which may change the
    // thread's last error.
    auto r = informacao_do_handle(h);
    ::CloseHandle(h);
    return r;
}

// ----------------------------------------------------------------- Permissoes

struct Permissoes::Dados {
    // GetSecurityInfo allocates this block. Null means that no list was read, and
    // gravar_permissoes then writes nothing.
    PSECURITY_DESCRIPTOR descritor = nullptr;  // LocalFree'd with the record
    // Must not be freed by itself and is valid only as long as `descritor`. It can be null with a
    // descriptor present: that is a null DACL, which grants everyone full access, unlike an empty
    // one, which grants nothing.
    PACL dacl = nullptr;                       // inside `descritor`
    bool protegida = false;                    // SE_DACL_PROTECTED: no inheritance

    Dados() = default;
    // A copy would have two records free the same descriptor.
    Dados(const Dados&) = delete;
    Dados& operator=(const Dados&) = delete;
    ~Dados() {
        if (descritor != nullptr) ::LocalFree(descritor);
    }
};

Permissoes::Permissoes() : dados_(new Dados) {}

void Permissoes::Liberar::operator()(Dados* dados) const noexcept {
    delete dados;
}

// -------------------------------------------------------------------- Arquivo

Resposta<Arquivo> Arquivo::abrir(const Caminho& caminho, const Abertura& abertura) {
    if (auto e = injetado("abrir", caminho)) return *e;
    DWORD acesso = 0;
    if (abertura.pasta) {
        // A folder is opened for its metadata only; its entries are listed by name through
        // ListagemPasta.
        acesso = FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
    } else {
        if (abertura.ler) acesso |= GENERIC_READ;
        // Renaming and deleting through the handle need DELETE.
        if (abertura.escrever) acesso |= GENERIC_WRITE | DELETE;
    }
    // READ_CONTROL serves ler_permissoes and WRITE_DAC serves gravar_permissoes. A file opened
    // just for reading asks only for the first, as asking to change the list could have the whole
    // open refused.
    if (abertura.com_permissoes)
        acesso |= READ_CONTROL | (abertura.escrever || abertura.pasta ? WRITE_DAC : 0);
    DWORD criacao = OPEN_EXISTING;
    // CREATE_NEW fails if the name exists. CREATE_ALWAYS empties an existing file or makes a new
    // one. Any other value of `criacao` keeps OPEN_EXISTING, which makes nothing.
    if (abertura.criacao == Criacao::novo) criacao = CREATE_NEW;
    if (abertura.criacao == Criacao::truncar) criacao = CREATE_ALWAYS;
    DWORD bandeiras = FILE_ATTRIBUTE_NORMAL;
    if (abertura.sequencial) bandeiras |= FILE_FLAG_SEQUENTIAL_SCAN;
    if (abertura.pasta) bandeiras |= FILE_FLAG_BACKUP_SEMANTICS;
    bool sem_cache = (abertura.sem_cache || abertura.copia_sem_cache) && !abertura.pasta;
    if (sem_cache) {
        if (auto e = injetado("abrir_sem_cache", caminho)) {
            // An injected ERROR_INVALID_PARAMETER stands for a file system that refuses unbuffered
            // handles, so it takes the same way back to a buffered open as the real error below.
            // Any other injected code ends the open.
            if (e->codigo != ERROR_INVALID_PARAMETER) return *e;
            sem_cache = false;
        }
    }

    const std::wstring largo = para_utf16(caminho);
    const auto criar = [&](DWORD a, DWORD b) {
        return ::CreateFileW(largo.c_str(), a, compartilhamento(abertura.compartilhar), nullptr,
                             criacao, b, nullptr);
    };
    // Keeping the access time needs the right to write attributes, which a
    // file's list may refuse: the time is then left to the system.
    bool preservar_acesso = abertura.sem_atime && !abertura.pasta;
    HANDLE h = INVALID_HANDLE_VALUE;
    // Runs at most twice: the second round comes only after the wish to keep the access time is
    // dropped, and with that wish gone the test below always leaves the loop.
    for (;;) {
        const DWORD pedido = acesso | (preservar_acesso ? FILE_WRITE_ATTRIBUTES : 0);
        h = criar(pedido, bandeiras | (sem_cache ? FILE_FLAG_NO_BUFFERING : 0));
        // The file system may refuse FILE_FLAG_NO_BUFFERING with this code. The same open is tried
        // again buffered, and `sem_cache` stays false for a second round and for the Arquivo,
        // which then takes buffers of any alignment.
        if (h == INVALID_HANDLE_VALUE && sem_cache && ::GetLastError() == ERROR_INVALID_PARAMETER) {
            sem_cache = false;
            h = criar(pedido, bandeiras);
        }
        // Only a refusal that the extra right can explain is worth a second round. With
        // ERROR_FILE_NOT_FOUND, for instance, the loop ends at once and the error is reported as
        // it is.
        if (h != INVALID_HANDLE_VALUE || !preservar_acesso ||
            (::GetLastError() != ERROR_ACCESS_DENIED && ::GetLastError() != ERROR_WRITE_PROTECT))
            break;
        preservar_acesso = false;
    }
    // A folder that may not be changed can still be looked at.
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED && abertura.pasta &&
        !abertura.com_permissoes) {
        // Reached when the first try was refused for FILE_WRITE_ATTRIBUTES. The handle can then
        // answer informacao, but setting dates or attributes through it will fail. Not done when
        // permissions were asked for, since this handle would lack the rights to them.
        h = criar(FILE_READ_ATTRIBUTES, bandeiras);
    }
    if (h == INVALID_HANDLE_VALUE) return ultimo_erro();
    if (preservar_acesso) {
        // A last-access time of all ones keeps this handle's reads and writes
        // from changing it.
        const FILETIME manter{0xFFFFFFFF, 0xFFFFFFFF};
        ::SetFileTime(h, nullptr, &manter, nullptr);
    }
    // The handle gets its owner before the folder check, so the early returns below close it
    // through the destructor.
    Arquivo arquivo(descritor_de(h), caminho, sem_cache);
    if (abertura.pasta) {
        auto info = arquivo.informacao();
        if (!info) return info.erro();
        // Backup semantics open files just as well as folders, so the kind has to be checked
        // afterwards. Links are followed by this open: a link to a folder passes.
        if (info->tipo != TipoEntrada::pasta) return ErroWindows{ERROR_DIRECTORY};
    }
    return arquivo;
}

// Makes a scratch file that the system itself deletes when its last handle closes, even if the
// process dies. It shares nothing, so nobody else can open it meanwhile, and it is unbuffered: its
// reads and writes need aligned memory and whole sectors.
Resposta<Arquivo> Arquivo::criar_efemero(const Caminho& caminho) {
    if (auto e = injetado("abrir", caminho)) return *e;
    const std::wstring largo = para_utf16(caminho);
    const auto criar = [&] {
        return ::CreateFileW(
            largo.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH |
                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_SEQUENTIAL_SCAN,
            nullptr);
    };
    HANDLE h = criar();
    if (h == INVALID_HANDLE_VALUE &&
        (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
        // Left by an earlier run: only its name goes (a link's target is never
        // touched); a folder stays and the creation fails.
        const DWORD atributos = ::GetFileAttributesW(largo.c_str());
        // The attributes and the deletion both concern the name itself, not what a link points to.
        // If any of the three conditions fails, the code is set back to ERROR_FILE_EXISTS, as the
        // calls in between may have replaced it.
        if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            ::DeleteFileW(largo.c_str())) {
            // Tried just once more. If another process takes the name between the deletion and
            // this call, CREATE_NEW fails and that error is returned.
            h = criar();
        } else {
            ::SetLastError(ERROR_FILE_EXISTS);
        }
    }
    if (h == INVALID_HANDLE_VALUE) return ultimo_erro();
    return Arquivo(descritor_de(h), caminho, true);
}

// Windows makes no file without a name: the engine writes under a temporary
// one instead.
Resposta<Arquivo> Arquivo::criar_sem_nome(const Caminho&, const Abertura&) {
    return ErroWindows{ERROR_NOT_SUPPORTED};
}

// Opens the file again by its remembered path, which the renames through the handle keep up to
// date. The new Arquivo has its own file position, unlike one from duplicar.
Resposta<Arquivo> Arquivo::reabrir(const Abertura& abertura) const {
    Abertura de_novo = abertura;
    // Whatever the caller passed, a reopen must not empty the file, as truncar would, nor fail
    // because it exists, as novo would.
    de_novo.criacao = Criacao::existente;
    return abrir(caminho_, de_novo);
}

// Both handles refer to one open file and so share its position: reading or calling posicionar
// through one moves the other. Use reabrir where independent positions are needed.
Resposta<Arquivo> Arquivo::duplicar() const {
    if (auto e = injetado("duplicar", caminho_)) return *e;
    HANDLE processo = ::GetCurrentProcess();
    HANDLE copia = nullptr;
    if (!::DuplicateHandle(processo, handle_de(descritor_), processo, &copia, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        return ultimo_erro();
    }
    // The copy takes over `sem_cache_` because the unbuffered mode belongs to the open file, so
    // the alignment rule holds for both handles.
    return Arquivo(descritor_de(copia), caminho_, sem_cache_);
}

Resposta<std::size_t> Arquivo::ler(std::uint8_t* dados, std::size_t n) {
    if (auto e = injetado("ler", caminho_)) return *e;
    if (sem_cache_ && !alinhado(dados, n)) return ErroWindows{ERROR_INVALID_PARAMETER};
    // Unbuffered, only the end of the file answers less than whole sectors.
    bool setor_partido = false;
    auto total =
        ler_ate_o_fim(dados, n, [&](std::uint8_t* d, std::size_t k) -> Resposta<std::size_t> {
            if (setor_partido) return std::size_t{0};
            const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(k, 1u << 30));
            DWORD lidos = 0;
            if (!::ReadFile(handle_de(descritor_), d, pedir, &lidos, nullptr)) {
                if (::GetLastError() == ERROR_HANDLE_EOF) return std::size_t{0};
                return ultimo_erro();
            }
            setor_partido = sem_cache_ && lidos % SETOR_SEM_CACHE != 0;
            return std::size_t{lidos};
        });
#ifdef VELKORA_INJECAO
    if (auto p = injecao::byte_a_inverter(caminho_); total && p && *p < *total) dados[*p] ^= 0xFF;
#endif
    return total;
}

// One after another: each from its file's start, as ler reads.
void Arquivo::ler_em_lote(std::vector<Leitura>& leituras) {
    for (Leitura& l : leituras) {
        // A file that cannot be positioned gets its error in its own answer and the others are
        // still read. The rewind means each Leitura gets the start of its file wherever the
        // position was before.
        if (auto p = l.arquivo->posicionar(0); !p) {
            l.resposta = p.erro();
            continue;
        }
        l.resposta = l.arquivo->ler(l.dados, l.n);
    }
}

// Windows has no io_uring: the reads are done at once and nothing waits.
struct LeiturasEmCurso::Estado {};

LeiturasEmCurso::LeiturasEmCurso() = default;
LeiturasEmCurso::LeiturasEmCurso(LeiturasEmCurso&&) noexcept = default;
LeiturasEmCurso& LeiturasEmCurso::operator=(LeiturasEmCurso&&) noexcept = default;
LeiturasEmCurso::~LeiturasEmCurso() = default;

void LeiturasEmCurso::concluir() {}

// By the time this returns every `resposta` is filled in, so concluir has nothing left to do and
// the object returned carries no state.
LeiturasEmCurso Arquivo::iniciar_leituras_em_lote(std::vector<Leitura>& leituras) {
    ler_em_lote(leituras);
    return {};
}

// Writes at the current position and moves it on by `n`. An error may come after part of the data
// was written; how much is not reported.
Resposta<void> Arquivo::escrever_tudo(const std::uint8_t* dados, std::size_t n) {
    if (auto e = injetado("escrever", caminho_)) return *e;
    if (sem_cache_ && !alinhado(dados, n)) return ErroWindows{ERROR_INVALID_PARAMETER};
    return escrever_daqui(dados, n);
}

// The loop shared by escrever_tudo and iniciar_escrita. It checks neither injected errors nor
// alignment, as both callers have done so; asking again here would count one write twice.
Resposta<void> Arquivo::escrever_daqui(const std::uint8_t* dados, std::size_t n) {
    std::size_t total = 0;
    while (total < n) {
        const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(n - total, 1u << 30));
        DWORD escritos = 0;
        if (!::WriteFile(handle_de(descritor_), dados + total, pedir, &escritos, nullptr)) {
            return ultimo_erro();
        }
        // A write that succeeds with no bytes would make this loop run forever, so it is turned
        // into an error.
        if (escritos == 0) return ErroWindows{ERROR_WRITE_FAULT};
        total += escritos;
    }
    return {};
}

// Windows has no io_uring: the write is done at once and only its answer waits.
struct EscritaEmCurso::Estado {
    // Starts as success and is overwritten by whichever step of iniciar_escrita fails, or by the
    // result of the write itself.
    Resposta<void> resposta;
};

EscritaEmCurso::EscritaEmCurso() = default;
EscritaEmCurso::EscritaEmCurso(EscritaEmCurso&&) noexcept = default;
EscritaEmCurso& EscritaEmCurso::operator=(EscritaEmCurso&&) noexcept = default;
EscritaEmCurso::~EscritaEmCurso() = default;

Resposta<void> EscritaEmCurso::concluir() {
    // An object made by default or moved from has no write behind it and answers success.
    // Otherwise the stored answer is given, and a second call gives the same one.
    if (!estado_) return {};
    return estado_->resposta;
}

// Errors do not come back from here: each goes into the state and is seen only through concluir,
// so a caller that skips concluir misses a failed write. The buffer is free for reuse as soon as
// this returns.
EscritaEmCurso Arquivo::iniciar_escrita(std::uint64_t posicao, const std::uint8_t* dados,
                                        std::size_t n) {
    EscritaEmCurso escrita;
    escrita.estado_ = std::make_unique<EscritaEmCurso::Estado>();
    if (auto e = injetado("escrever", caminho_)) {
        escrita.estado_->resposta = *e;
        return escrita;
    }
    // Unbuffered, the offset must be whole sectors as well: 8192 is accepted, 8000 is refused
    // since 8000 % 4096 is 3904.
    if (sem_cache_ && (!alinhado(dados, n) || posicao % SETOR_SEM_CACHE != 0)) {
        escrita.estado_->resposta = ErroWindows{ERROR_INVALID_PARAMETER};
        return escrita;
    }
    LARGE_INTEGER p{};
    p.QuadPart = static_cast<LONGLONG>(posicao);
    // This moves the handle's one position, and the write leaves it at posicao + n. A later ler or
    // escrever_tudo goes on from there, not from where it was before.
    if (!::SetFilePointerEx(handle_de(descritor_), p, nullptr, FILE_BEGIN)) {
        escrita.estado_->resposta = ultimo_erro();
        return escrita;
    }
    escrita.estado_->resposta = escrever_daqui(dados, n);
    return escrita;
}

// Going past the end is no error: the file grows only if something is then written there.
Resposta<void> Arquivo::posicionar(std::uint64_t posicao) {
    if (auto e = injetado("posicionar", caminho_)) return *e;
    LARGE_INTEGER p{};
    p.QuadPart = static_cast<LONGLONG>(posicao);
    if (!::SetFilePointerEx(handle_de(descritor_), p, nullptr, FILE_BEGIN)) return ultimo_erro();
    return {};
}

// Cuts or extends the file to `tamanho` without moving the position. After a cut the position may
// lie beyond the new end.
Resposta<void> Arquivo::definir_tamanho(std::uint64_t tamanho) {
    if (auto e = injetado("definir_tamanho", caminho_)) return *e;
    FILE_END_OF_FILE_INFO fim{};
    fim.EndOfFile.QuadPart = static_cast<LONGLONG>(tamanho);
    return definir_info(handle_de(descritor_), FileEndOfFileInfo, &fim, sizeof fim);
}

// Asks for the space first and then sets the size, so on return the file already measures
// `tamanho`, not just its allocation. A caller that ends up writing less must call definir_tamanho
// with the real length.
Resposta<void> Arquivo::reservar(std::uint64_t tamanho) {
    if (auto e = injetado("reservar", caminho_)) return *e;
    FILE_ALLOCATION_INFO reserva{};
    reserva.AllocationSize.QuadPart = static_cast<LONGLONG>(tamanho);
    // A file system that cannot reserve still takes the end of file, which
    // fails the same way on a full drive.
    if (auto r = definir_info(handle_de(descritor_), FileAllocationInfo, &reserva, sizeof reserva);
        !r && r.erro().codigo == ERROR_DISK_FULL) {
        return r;
    }
    return definir_tamanho(tamanho);
}

// The cache manager writes behind on its own and keeps no per-range state to
// wait on or drop; a copy past the cache asks for unbuffered handles instead.
void Arquivo::iniciar_gravacao(std::uint64_t, std::uint64_t) {}

Resposta<void> Arquivo::aguardar_gravacao(std::uint64_t, std::uint64_t) {
    // There is nothing to wait for, but the injected error is still honoured, so tests can
    // exercise the caller's error path here too.
    if (auto e = injetado("aguardar_gravacao", caminho_)) return *e;
    return {};
}

void Arquivo::descartar_cache(std::uint64_t, std::uint64_t) {}

// With no per-range view of the cache, this and em_cache answer that nothing is cached, whatever
// the truth. Callers can take the answers only as "not known to be cached".
std::uint64_t Arquivo::bytes_em_cache(std::uint64_t, std::uint64_t) const {
    return 0;
}

bool Arquivo::em_cache(const Caminho&, std::uint64_t) {
    return false;
}

// No separate data-only flush is used: it costs as much as sincronizar and consults the same
// "sincronizar" injection.
Resposta<void> Arquivo::sincronizar_dados() {
    return sincronizar();
}

Resposta<void> Arquivo::sincronizar() {
    if (auto e = injetado("sincronizar", caminho_)) return *e;
    // Needs a handle with write access. A folder from abrir has only attribute rights, so the call
    // fails on it and the check below turns that into success.
    if (::FlushFileBuffers(handle_de(descritor_))) return {};
    // Kept before informacao runs, since its own calls may replace the thread's last error.
    const ErroWindows erro = ultimo_erro();
    // A folder's entries are the file system's journal's to keep: there is
    // nothing to flush through a folder handle.
    if (auto info = informacao(); info && info->tipo == TipoEntrada::pasta) return {};
    return erro;
}

Resposta<Informacao> Arquivo::informacao() const {
    if (auto e = injetado("informacao", caminho_)) return *e;
    return informacao_do_handle(handle_de(descritor_));
}

// All four values go in one call. A time of zero, or attributes of zero, tells the system to leave
// that value as it is, so zero cannot be used to clear them.
Resposta<void> Arquivo::definir_datas_e_atributos(FileTime criacao, FileTime acesso,
                                                  FileTime escrita, std::uint32_t atributos) {
    if (auto e = injetado("datas", caminho_)) return *e;
    FILE_BASIC_INFO basica{};
    basica.CreationTime.QuadPart = static_cast<LONGLONG>(criacao);
    basica.LastAccessTime.QuadPart = static_cast<LONGLONG>(acesso);
    basica.LastWriteTime.QuadPart = static_cast<LONGLONG>(escrita);
    basica.FileAttributes = atributos;
    return definir_info(handle_de(descritor_), FileBasicInfo, &basica, sizeof basica);
}

// Only the write bits mean something here: none of them is the read-only attribute.
Resposta<void> Arquivo::definir_modo(std::uint32_t modo) {
    if (auto e = injetado("modo", caminho_)) return *e;
    FILE_BASIC_INFO basica{};
    if (!::GetFileInformationByHandleEx(handle_de(descritor_), FileBasicInfo, &basica,
                                        sizeof basica))
        return ultimo_erro();
    // On a folder the read-only attribute does not protect the entries, so folders are left alone
    // and answer success.
    if ((basica.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it is taken out before other bits are
    // combined and put back below if nothing else is left.
    DWORD atributos = basica.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
    // 0222 covers the write bits of owner, group and others: 0444 & 0222 is 0 and makes the file
    // read-only, while 0644 & 0222 is 0200 and makes it writable.
    if ((modo & 0222) == 0) {
        atributos |= FILE_ATTRIBUTE_READONLY;
    } else {
        atributos &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    }
    if (atributos == basica.FileAttributes) return {};
    // A fresh structure rather than the one just read: its zero times leave the file's dates
    // untouched.
    FILE_BASIC_INFO nova{};
    // Zero would mean "no change". A file whose one attribute is read-only, given mode 0644, comes
    // out as 0 and is written as NORMAL; otherwise it would stay read-only.
    nova.FileAttributes = atributos == 0 ? FILE_ATTRIBUTE_NORMAL : atributos;
    return definir_info(handle_de(descritor_), FileBasicInfo, &nova, sizeof nova);
}

// The DACL and whether it is protected; a folder's inheritable entries are
// part of it.
Resposta<Permissoes> Arquivo::ler_permissoes() const {
    Permissoes permissoes;
    Permissoes::Dados& d = *permissoes.dados_;
    DWORD r = ERROR_SUCCESS;
    if (auto e = injetado("lista_ler", caminho_)) {
        r = static_cast<DWORD>(e->codigo);
    } else {
        // This call returns its error code directly instead of through GetLastError, hence the
        // `r`. On success `d.dacl` points into `d.descritor`, which the record then owns.
        r = ::GetSecurityInfo(handle_de(descritor_), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &d.dacl, nullptr, &d.descritor);
    }
    // A file system that keeps no security (FAT, some network shares) has
    // nothing to carry, which writes nothing.
    if (ErroWindows{static_cast<int>(r)}.nao_suportado()) return permissoes;
    if (r != ERROR_SUCCESS) return ErroWindows{static_cast<int>(r)};
    SECURITY_DESCRIPTOR_CONTROL controle = 0;
    DWORD revisao = 0;
    if (!::GetSecurityDescriptorControl(d.descritor, &controle, &revisao)) return ultimo_erro();
    // Kept because the list alone does not tell it: a protected DACL takes nothing from the parent
    // folder, and a copy without that mark would start to inherit.
    d.protegida = (controle & SE_DACL_PROTECTED) != 0;
    return permissoes;
}

// Needs a handle opened with `com_permissoes` and for writing, or on a folder; abrir asks for
// WRITE_DAC only then.
Resposta<void> Arquivo::gravar_permissoes(const Permissoes& permissoes) {
    if (auto e = injetado("lista_gravar", caminho_)) return *e;
    const Permissoes::Dados& d = *permissoes.dados_;
    if (d.descritor == nullptr) return {};
    // One of the two flags is always passed, so the target ends with the same inheritance setting
    // as the source, whatever it had before.
    const SECURITY_INFORMATION o_que =
        DACL_SECURITY_INFORMATION |
        (d.protegida ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const DWORD r = ::SetSecurityInfo(handle_de(descritor_), SE_FILE_OBJECT, o_que, nullptr,
                                      nullptr, d.dacl, nullptr);
    if (r != ERROR_SUCCESS) return ErroWindows{static_cast<int>(r)};
    return {};
}

// Takes the lock at once or fails: if another handle holds it the error comes back without
// waiting. The lock goes when the file is closed.
Resposta<void> Arquivo::bloquear_exclusivo() {
    if (auto e = injetado("bloquear", caminho_)) return *e;
    // The zeroed structure gives offset 0, and the two MAXDWORD halves a length of 2^64 - 1 bytes:
    // the whole file, including whatever is added later. Locking past the end of a file is
    // allowed.
    OVERLAPPED inicio{};
    if (!::LockFileEx(handle_de(descritor_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      MAXDWORD, MAXDWORD, &inicio)) {
        return ultimo_erro();
    }
    return {};
}

Resposta<void> Arquivo::renomear_sem_substituir(const Caminho& novo) {
    if (auto e = injetado("renomear", novo)) return *e;
    HANDLE h = handle_de(descritor_);
    auto r = renomear_handle(h, novo, FileRenameInfoExClasse, FILE_RENAME_FLAG_POSIX_SEMANTICS);
    // The second form serves systems or file systems without FileRenameInfoEx. It is tried after
    // any failure; a name already taken is refused again, and this second answer is what the
    // caller gets.
    if (!r) r = renomear_handle(h, novo, FileRenameInfo, 0);
    // Changed only on success: reabrir opens by this path, and the injected errors are matched
    // against it.
    if (r) caminho_ = novo;
    return r;
}

// Puts the open file in the place of `novo`. With POSIX semantics an existing target can give up
// its name even while others hold it open, if they share deletion; their handles keep working on
// the old file.
Resposta<void> Arquivo::renomear_substituindo(const Caminho& novo) {
    if (auto e = injetado("renomear", novo)) return *e;
    HANDLE h = handle_de(descritor_);
    auto r = renomear_handle(h, novo, FileRenameInfoExClasse,
                             FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS |
                                 FILE_RENAME_FLAG_SUPPRESS_PIN_STATE_INHERITANCE);
    if (!r) {
        // A read-only file in the way refuses to be replaced.
        const std::wstring largo = para_utf16(novo);
        const DWORD atributos = ::GetFileAttributesW(largo.c_str());
        if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_READONLY) != 0) {
            ::SetFileAttributesW(largo.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // The older form, with ReplaceIfExists set by the 1. Unlike the first, it cannot replace a
        // target that is still open elsewhere.
        r = renomear_handle(h, novo, FileRenameInfo, 1);
    }
    if (r) caminho_ = novo;
    return r;
}

// Can be called again at no cost: the second call finds -1. The same holds after
// fechar_verificando.
void Arquivo::fechar() {
    if (descritor_ == -1) return;
    HANDLE h = handle_de(descritor_);
    // The mark is set on the handle before it is closed, because the system deletes the file only
    // when the last handle goes. It needs the DELETE right, which abrir asks for along with
    // writing.
    if (excluir_ao_fechar_) {
        FILE_DISPOSITION_INFO excluir{};
        excluir.DeleteFile = TRUE;
        ::SetFileInformationByHandle(h, FileDispositionInfo, &excluir, sizeof excluir);
    }
    ::CloseHandle(h);
    descritor_ = -1;
    excluir_ao_fechar_ = false;
}

// Like fechar, but reports an error of the close, for callers that must know whether the file was
// finished properly. A file already closed answers success.
Resposta<void> Arquivo::fechar_verificando() {
    if (descritor_ == -1) return {};
    HANDLE h = handle_de(descritor_);
    if (excluir_ao_fechar_) {
        FILE_DISPOSITION_INFO excluir{};
        excluir.DeleteFile = TRUE;
        ::SetFileInformationByHandle(h, FileDispositionInfo, &excluir, sizeof excluir);
    }
    // Cleared before CloseHandle and not after: even when the close fails, the destructor must not
    // close the same value again, as it may by then belong to another file.
    descritor_ = -1;
    excluir_ao_fechar_ = false;
    if (!::CloseHandle(h)) return ultimo_erro();
    return {};
}

// -------------------------------------------------------------- ListagemPasta

namespace {

// The state behind the untyped `dir_`. An invalid handle here is not an error: it marks a folder
// known to be empty, for which proxima ends at once.
struct Busca {
    HANDLE handle = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW dados{};
    // FindFirstFileExW opens the search and delivers the first entry in one step; without this
    // flag that entry would be lost to the first FindNextFileW.
    bool pendente = false;  // `dados` holds an entry not yet handed out
};

}  // namespace

ListagemPasta::~ListagemPasta() {
    if (dir_ == nullptr) return;
    auto* busca = static_cast<Busca*>(dir_);
    // Searches are closed with FindClose, not CloseHandle. An empty root has no search to close,
    // but its Busca is still deleted.
    if (busca->handle != INVALID_HANDLE_VALUE) ::FindClose(busca->handle);
    delete busca;
}

Resposta<ListagemPasta> ListagemPasta::abrir(const Caminho& pasta) {
    if (auto e = injetado("listar", pasta)) return *e;
    auto busca = std::make_unique<Busca>();
    const std::wstring padrao = para_utf16(juntar(pasta, "*"));
    // FindExInfoBasic leaves out the short 8.3 names, which nothing here uses, and the large fetch
    // asks for bigger batches per call, which helps in large folders and over a network.
    busca->handle = ::FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &busca->dados,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (busca->handle == INVALID_HANDLE_VALUE) {
        const ErroWindows erro = ultimo_erro();
        // An empty drive root lists nothing at all, not even "." and "..".
        auto info = ler_informacao(pasta, Links::seguir);
        // "Not found" is taken for an empty folder only if the path itself proves to be a folder.
        // A missing path fails ler_informacao and gets the first error, saved before that query
        // could replace it.
        if (erro.codigo != ERROR_FILE_NOT_FOUND || !info || info->tipo != TipoEntrada::pasta) {
            return erro;
        }
    } else {
        busca->pendente = true;
    }
    ListagemPasta listagem;
    // From here on the listing owns the Busca, and its destructor is what deletes it.
    listagem.dir_ = busca.release();
    listagem.pasta_ = pasta;
    return listagem;
}

// Gives the next entry, or nothing both at the end and after an error; the two differ only in
// `erro_`, which the caller has to check when the listing ends. Once an error is kept, every later
// call gives nothing.
std::optional<EntradaPasta> ListagemPasta::proxima() {
    if (dir_ == nullptr || erro_) return std::nullopt;
    if (auto e = injetado("listar_proxima", pasta_)) {
        erro_ = *e;
        return std::nullopt;
    }
    auto* busca = static_cast<Busca*>(dir_);
    if (busca->handle == INVALID_HANDLE_VALUE) return std::nullopt;
    // Trace for a folder holding a.txt: "." is pending from the open and is skipped, FindNextFileW
    // brings ".." which is skipped too, and the next round brings a.txt, which is returned.
    for (;;) {
        if (!busca->pendente) {
            if (!::FindNextFileW(busca->handle, &busca->dados)) {
                if (::GetLastError() != ERROR_NO_MORE_FILES) erro_ = ultimo_erro();
                return std::nullopt;
            }
        }
        busca->pendente = false;
        // A view into `dados`, which the next FindNextFileW overwrites, so the name is converted
        // into the entry before this returns.
        const std::wstring_view nome = busca->dados.cFileName;
        if (nome == L"." || nome == L"..") continue;
        // For reparse points the search keeps the tag in dwReserved0; for other entries the field
        // has no meaning, and eh_link ignores it by testing the attribute first. This types links
        // without opening them.
        return EntradaPasta{win32::de_utf16(nome),
                            tipo_de(busca->dados.dwFileAttributes, busca->dados.dwReserved0)};
    }
}

// Opens the entry by its full path, so it costs one open per entry and sees the file as it is now:
// an entry deleted since it was listed gives an error.
Resposta<Informacao> ListagemPasta::informacao(const EntradaPasta& entrada, Links links) const {
    return ler_informacao(juntar(pasta_, entrada.nome), links);
}

void ListagemPasta::pre_ler_informacoes(const std::vector<EntradaPasta>&) const {}

// The cache manager reads ahead of a sequential scan by itself; there is no
// hint for a file not yet open.
void pre_ler(const std::vector<PreLeitura>&) {}

// ------------------------------------------------------------ path operations

Resposta<void> renomear_sem_substituir(const Caminho& de, const Caminho& para) {
    if (auto e = injetado("renomear", para)) return *e;
    if (auto e = injetado("renomear_exclusivo", para)) return *e;
    if (!::MoveFileExW(para_utf16(de).c_str(), para_utf16(para).c_str(), 0)) return ultimo_erro();
    return {};
}

Resposta<void> renomear_substituindo(const Caminho& de, const Caminho& para) {
    if (auto e = injetado("renomear", para)) return *e;
    if (!::MoveFileExW(para_utf16(de).c_str(), para_utf16(para).c_str(),
                       MOVEFILE_REPLACE_EXISTING)) {
        return ultimo_erro();
    }
    return {};
}

// Deletes files and links to files, not folders. The plain deletion comes first, so the attribute
// is touched only for a file that was refused.
Resposta<void> apagar(const Caminho& caminho) {
    if (auto e = injetado("apagar", caminho)) return *e;
    const std::wstring largo = para_utf16(caminho);
    if (::DeleteFileW(largo.c_str())) return {};
    const ErroWindows erro = ultimo_erro();
    // A read-only file refuses to be deleted, where unlink never looks at the
    // file's own bits: the attribute goes first, and comes back if the
    // deletion still fails.
    const DWORD atributos = ::GetFileAttributesW(largo.c_str());
    // Goes on only when the read-only attribute can be the reason: access denied, attributes
    // known, the bit set. Links are left out because the attributes read here are the link's own.
    // In every other case the first error is the answer.
    if (erro.codigo != ERROR_ACCESS_DENIED || atributos == INVALID_FILE_ATTRIBUTES ||
        (atributos & FILE_ATTRIBUTE_READONLY) == 0 ||
        (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return erro;
    }
    // Only the one bit goes and the rest, such as hidden or archive, stays. If nothing remains,
    // NORMAL is written in place of zero.
    const DWORD sem_leitura = atributos & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (!::SetFileAttributesW(largo.c_str(),
                              sem_leitura == 0 ? FILE_ATTRIBUTE_NORMAL : sem_leitura))
        return erro;
    if (::DeleteFileW(largo.c_str())) return {};
    // Saved before the attributes are put back, since that call may replace the last error.
    const ErroWindows segunda = ultimo_erro();
    ::SetFileAttributesW(largo.c_str(), atributos);
    return segunda;
}

// True means the folder was made now, false that it was already there; both are success. The mode
// is not used: the new folder takes its permissions from its parent.
Resposta<bool> criar_pasta(const Caminho& caminho, std::uint32_t) {
    if (auto e = injetado("criar_pasta", caminho)) return *e;
    const std::wstring largo = para_utf16(caminho);
    if (::CreateDirectoryW(largo.c_str(), nullptr)) return true;
    const ErroWindows erro = ultimo_erro();
    if (erro.codigo == ERROR_ALREADY_EXISTS) {
        // The same code comes for a file of that name, so the kind is checked. Links are followed:
        // a link to a folder counts as the folder.
        auto info = ler_informacao(caminho, Links::seguir);
        if (info && info->tipo == TipoEntrada::pasta) return false;
    }
    return erro;
}

bool falta_pasta_acima(const ErroWindows& erro) {
    return erro.codigo == ERROR_PATH_NOT_FOUND;
}

// The system says so of the folders below a file that stands in the way.
ErroWindows arquivo_no_caminho(const Caminho&) {
    return ErroWindows{ERROR_PATH_NOT_FOUND};
}

// Removes an empty folder only; one that still has entries fails. On a link to a folder it removes
// the link and not the target.
Resposta<void> remover_pasta(const Caminho& caminho) {
    if (auto e = injetado("remover_pasta", caminho)) return *e;
    if (!::RemoveDirectoryW(para_utf16(caminho).c_str())) return ultimo_erro();
    return {};
}

// NTFS journals a folder's entries itself; there is no folder to flush.
Resposta<void> sincronizar_pasta(const Caminho& pasta) {
    if (auto e = injetado("sincronizar", pasta)) return *e;
    return {};
}

Resposta<Caminho> pasta_atual() {
    if (auto e = injetado("pasta_atual", "")) return *e;
    // The size is only a first guess. Paths can be longer than MAX_PATH, so the loop grows the
    // buffer as the system asks.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return ultimo_erro();
        // On success `n` leaves out the terminator; when the buffer is too small it is the size
        // needed with it. A path of 300 characters first answers 301, the buffer grows to 301, and
        // the next call answers 300, which fits.
        if (n < buffer.size()) {
            buffer.resize(n);
            return win32::de_utf16(buffer);
        }
        // Goes round again rather than trusting one retry: another thread may change to a longer
        // folder between the two calls.
        buffer.resize(n);
    }
}

std::uint32_t id_processo() {
    return ::GetCurrentProcessId();
}

void reservar_descritores(std::uint64_t) {}

// Acts on the calling thread alone and lowers its disk and memory priority along with its
// processor share. Each worker thread has to call it for itself.
void modo_segundo_plano() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
}

// The name shows in debuggers and profilers. The result is ignored, as a thread without a name
// works the same.
void nomear_thread(std::string_view nome) {
    ::SetThreadDescription(::GetCurrentThread(), para_utf16(nome).c_str());
}

}  // namespace motor
