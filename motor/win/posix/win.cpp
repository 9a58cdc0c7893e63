#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/ioprio.h>
#include <pthread.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef VELKORA_IO_URING
#include <liburing.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "motor/win/caminhos.h"
#include "motor/win/comum.h"
#include "motor/win/win.h"
#ifdef VELKORA_INJECAO
#include "motor/win/injecao.h"
#endif

namespace motor {
namespace {

int fd(std::intptr_t descritor) {
    return static_cast<int>(descritor);
}

constexpr unsigned MASCARA_STATX = STATX_BASIC_STATS | STATX_BTIME;

std::optional<int> injetado([[maybe_unused]] std::string_view operacao,
                            [[maybe_unused]] std::string_view caminho) {
#ifdef VELKORA_INJECAO
    if (auto e = injecao::consultar(operacao, caminho)) return injecao::codigo_de(*e);
    return std::nullopt;
#else
    return std::nullopt;
#endif
}

// A system call, repeated while a signal interrupts it.
template <class F>
auto repetir(F f) -> decltype(f()) {
    decltype(f()) r;
    do {
        r = f();
    } while (r == -1 && errno == EINTR);
    return r;
}

// The injected failure if a rule fires, else the call itself.
template <class F>
auto chamar(std::string_view operacao, std::string_view caminho, F f) -> decltype(f()) {
    if (auto e = injetado(operacao, caminho)) {
        errno = *e;
        return -1;
    }
    return repetir(f);
}

bool pasta_falta(const Caminho& caminho) {
    const Caminho pai = pasta_pai(caminho);
    if (pai.empty()) return false;
    struct stat st {};
    return ::stat(pai.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

ErroWindows falha(int codigo, const Caminho& caminho) {
    return {codigo, codigo == ENOENT && pasta_falta(caminho)};
}

ErroWindows falha(int codigo, const Caminho& de, const Caminho& para) {
    return {codigo, codigo == ENOENT && (pasta_falta(de) || pasta_falta(para))};
}

std::uint32_t atributos_de(TipoEntrada tipo, std::uint32_t modo, std::string_view nome) {
    std::uint32_t a = 0;
    if (tipo == TipoEntrada::pasta) a |= ATRIBUTO_PASTA;
    if (tipo == TipoEntrada::link) a |= ATRIBUTO_LINK;
    if (tipo == TipoEntrada::arquivo && (modo & 0222) == 0) a |= ATRIBUTO_SOMENTE_LEITURA;
    if (!nome.empty() && nome.front() == '.') a |= ATRIBUTO_OCULTO;
    return a == 0 ? ATRIBUTO_NORMAL : a;
}

TipoEntrada tipo_de_modo(unsigned modo) {
    switch (modo & S_IFMT) {
        case S_IFREG:
            return TipoEntrada::arquivo;
        case S_IFDIR:
            return TipoEntrada::pasta;
        case S_IFLNK:
            return TipoEntrada::link;
        default:
            return TipoEntrada::outro;
    }
}

FileTime filetime_statx(const struct statx_timestamp& t) {
    return para_filetime({static_cast<std::time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
}

Informacao de_statx(const struct statx& s, std::string_view nome) {
    Informacao i;
    i.tamanho = s.stx_size;
    i.dispositivo = makedev(s.stx_dev_major, s.stx_dev_minor);
    i.inode = s.stx_ino;
    i.criacao = (s.stx_mask & STATX_BTIME) != 0 ? filetime_statx(s.stx_btime) : 0;
    i.acesso = filetime_statx(s.stx_atime);
    i.escrita = filetime_statx(s.stx_mtime);
    i.alteracao = filetime_statx(s.stx_ctime);
    i.modo = s.stx_mode & 07777u;
    i.tipo = tipo_de_modo(s.stx_mode);
    i.atributos = atributos_de(i.tipo, i.modo, nome);
    return i;
}

std::timespec tempo_ou_omitir(FileTime t) {
    if (t == 0) return {0, UTIME_OMIT};
    return de_filetime(t);
}

std::string caminho_do_fd(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

int flags_de_acesso(const Abertura& abertura) {
    if (abertura.ler && abertura.escrever) return O_RDWR | O_CLOEXEC;
    return (abertura.escrever ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
}

// open(2) of `alvo`, injected as `operacao` on `caminho`. O_NOATIME is only
// for the file's owner; anyone else opens with access-time updates.
int abrir_descritor(std::string_view operacao, const Caminho& caminho, const Caminho& alvo,
                    int flags, const Abertura& abertura) {
    auto abrir_com = [&](int f) {
        return chamar(operacao, caminho,
                      [&] { return ::open(alvo.c_str(), f, abertura.permissoes); });
    };
    const int fd = abrir_com(abertura.sem_atime ? flags | O_NOATIME : flags);
    if (fd < 0 && errno == EPERM && abertura.sem_atime) return abrir_com(flags);
    return fd;
}

// open(2) of a file that is there, with O_DIRECT asked by the open itself when
// `abertura` wants it (one call, not an open and two fcntl); where the file
// system refuses it (EINVAL) the file opens buffered. `direto`: O_DIRECT holds.
int abrir_existente(const Caminho& caminho, const Caminho& alvo, int flags,
                    const Abertura& abertura, bool& direto) {
    direto = false;
    if (abertura.sem_cache && !injetado("abrir_sem_cache", caminho)) {
        const int fd = abrir_descritor("abrir", caminho, alvo, flags | O_DIRECT, abertura);
        if (fd >= 0 || errno != EINVAL) {
            direto = fd >= 0;
            return fd;
        }
    }
    return abrir_descritor("abrir", caminho, alvo, flags, abertura);
}

}  // namespace

Resposta<Informacao> ler_informacao(const Caminho& caminho, Links links) {
    struct statx s {};
    const int flags = links == Links::nao_seguir ? AT_SYMLINK_NOFOLLOW : 0;
    if (chamar("informacao", caminho,
               [&] { return ::statx(AT_FDCWD, caminho.c_str(), flags, MASCARA_STATX, &s); }) != 0) {
        return falha(errno, caminho);
    }
    return de_statx(s, nome_final(caminho));
}

// ---------------------------------------------------------------- Permissoes

namespace {

// The largest single write. The kernel sizes the cache's folios to the write:
// one of 2 MiB or more takes huge folios, whose allocation measured several
// times slower per byte than pieces of this size (an 8 MiB write of a copy
// cost 10 to 50 ms against 3 to 4 ms in pieces), with no gain for the copy.
constexpr std::size_t ESCRITA_MAXIMA = std::size_t{1} << 20;

// Mode bits that travel: everything but setuid and setgid.
constexpr std::uint32_t BITS_TRANSFERIDOS = 01777;
constexpr std::uint32_t BITS_ESCRITA = 0222;

// One libacl list, freed with its owner.
struct Lista {
    acl_t acl = nullptr;
    Lista() = default;
    explicit Lista(acl_t a) : acl(a) {}
    Lista(Lista&& outra) noexcept : acl(std::exchange(outra.acl, nullptr)) {}
    Lista& operator=(Lista&& outra) noexcept {
        std::swap(acl, outra.acl);
        return *this;
    }
    ~Lista() {
        if (acl != nullptr) ::acl_free(acl);
    }
    // Says no more than the owner/group/other mode bits.
    bool trivial() const { return acl == nullptr || ::acl_equiv_mode(acl, nullptr) == 0; }
    // Holds no entry (a folder without an inheritable list).
    bool vazia() const { return acl == nullptr || ::acl_entries(acl) == 0; }
};

}  // namespace

struct Permissoes::Dados {
    std::uint32_t modo = 0;
    // None where the file system keeps no lists.
    std::optional<Lista> acesso;
    // A folder's default list.
    std::optional<Lista> padrao;
};

Permissoes::Permissoes() : dados_(new Dados) {}

void Permissoes::Liberar::operator()(Dados* dados) const noexcept {
    delete dados;
}

// -------------------------------------------------------------------- Arquivo

Resposta<Arquivo> Arquivo::abrir(const Caminho& caminho, const Abertura& abertura) {
    int flags = flags_de_acesso(abertura);
    if (abertura.criacao == Criacao::novo) flags |= O_CREAT | O_EXCL;
    if (abertura.criacao == Criacao::truncar) flags |= O_CREAT | O_TRUNC;
    if (abertura.pasta) flags |= O_DIRECTORY;
    if (abertura.nao_bloquear) flags |= O_NONBLOCK;

    if (abertura.criacao == Criacao::existente) {
        bool direto = false;
        const int descritor = abrir_existente(caminho, caminho, flags, abertura, direto);
        if (descritor < 0) return falha(errno, caminho);
        Arquivo arquivo(descritor, caminho, direto);
        arquivo.aconselhar(abertura);
        return arquivo;
    }
    const int descritor = abrir_descritor("abrir", caminho, caminho, flags, abertura);
    if (descritor < 0) return falha(errno, caminho);
    Arquivo arquivo(descritor, caminho, false);
    arquivo.aplicar(abertura);
    return arquivo;
}

Resposta<Arquivo> Arquivo::criar_sem_nome(const Caminho& destino, const Abertura& abertura) {
    // Linking it in later goes through /proc: without it, it could never get
    // a name.
    static const bool com_proc = ::access("/proc/self/fd", X_OK) == 0;
    if (!com_proc) return falha(EOPNOTSUPP, destino);
    if (auto e = injetado("abrir_sem_nome", destino)) return falha(*e, destino);
    const Caminho pasta = pasta_pai(destino);
    const int flags = flags_de_acesso({.ler = abertura.ler, .escrever = true}) | O_TMPFILE;
    const int descritor = abrir_descritor("abrir", destino, pasta, flags, abertura);
    if (descritor < 0) {
        // EISDIR: a kernel that reads O_TMPFILE as O_DIRECTORY alone.
        const bool sem_suporte = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return falha(sem_suporte ? EOPNOTSUPP : errno, destino);
    }
    Arquivo arquivo(descritor, destino, false);
    arquivo.sem_nome_ = true;
    arquivo.aplicar(abertura);
    return arquivo;
}

Resposta<Arquivo> Arquivo::reabrir(const Abertura& abertura) const {
    const Caminho alvo = sem_nome_ ? caminho_do_fd(fd(descritor_)) : caminho_;
    bool direto = false;
    const int descritor =
        abrir_existente(caminho_, alvo, flags_de_acesso(abertura), abertura, direto);
    if (descritor < 0) return falha(errno, caminho_);
    Arquivo arquivo(descritor, caminho_, direto);
    arquivo.aconselhar(abertura);
    return arquivo;
}

Resposta<Arquivo> Arquivo::duplicar() const {
    if (auto e = injetado("duplicar", caminho_)) return falha(*e, caminho_);
    const int descritor = ::fcntl(fd(descritor_), F_DUPFD_CLOEXEC, 0);
    if (descritor < 0) return falha(errno, caminho_);
    return Arquivo(descritor, caminho_, sem_cache_);
}

void Arquivo::aplicar(const Abertura& abertura) {
    // O_DIRECT is switched on after the open: a file system that refuses it
    // would otherwise fail an O_CREAT|O_EXCL open after creating the file.
    if (abertura.sem_cache) sem_cache_ = pedir_sem_cache();
    aconselhar(abertura);
}

void Arquivo::aconselhar(const Abertura& abertura) {
    // Reads past the cache get no read-ahead to ask for.
    if (abertura.sequencial && !sem_cache_) {
        ::posix_fadvise(fd(descritor_), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

Resposta<Arquivo> Arquivo::criar_efemero(const Caminho& caminho) {
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_DSYNC | O_CLOEXEC;
    auto criar = [&] {
        return chamar("abrir", caminho, [&] { return ::open(caminho.c_str(), flags, 0600); });
    };
    int fd = criar();
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run: only its name goes (a link's target is never
        // touched); a folder stays and the creation fails.
        struct stat antigo {};
        if (::lstat(caminho.c_str(), &antigo) == 0 && S_ISDIR(antigo.st_mode)) {
            errno = EEXIST;
        } else if (repetir([&] { return ::unlink(caminho.c_str()); }) == 0 || errno == ENOENT) {
            fd = criar();
        }
    }
    if (fd < 0) return falha(errno, caminho);

    Arquivo arquivo(fd, caminho, false);
    // Should the name outlive the steps below, the close removes it.
    arquivo.marcar_exclusao();
    struct stat aberto {};
    if (::fstat(fd, &aberto) != 0) return falha(errno, caminho);
    if (!S_ISREG(aberto.st_mode)) return falha(EINVAL, caminho);
    struct stat nome {};
    if (::lstat(caminho.c_str(), &nome) == 0 && nome.st_dev == aberto.st_dev &&
        nome.st_ino == aberto.st_ino) {
        chamar("apagar", caminho, [&] { return ::unlink(caminho.c_str()); });
    }
    arquivo.sem_cache_ = arquivo.pedir_sem_cache();
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return arquivo;
}

bool Arquivo::pedir_sem_cache() {
    const int atuais = ::fcntl(fd(descritor_), F_GETFL);
    return atuais != -1 && chamar("abrir_sem_cache", caminho_, [&] {
                               return ::fcntl(fd(descritor_), F_SETFL, atuais | O_DIRECT);
                           }) == 0;
}

Resposta<void> Arquivo::tirar_sem_cache() {
    const int atuais = ::fcntl(fd(descritor_), F_GETFL);
    if (atuais == -1 || ::fcntl(fd(descritor_), F_SETFL, atuais & ~O_DIRECT) == -1) {
        return falha(errno, caminho_);
    }
    sem_cache_ = false;
    return {};
}

Resposta<std::size_t> Arquivo::ler_uma_vez(std::uint8_t* dados, std::size_t n,
                                           std::optional<std::uint64_t> posicao) {
    for (;;) {
        const ssize_t r = repetir([&] {
            return posicao ? ::pread(fd(descritor_), dados, n, static_cast<off_t>(*posicao))
                           : ::read(fd(descritor_), dados, n);
        });
        if (r >= 0) return static_cast<std::size_t>(r);
        // After a short read the offset is no longer aligned, which O_DIRECT
        // refuses; the rest is read through the cache.
        if (errno != EINVAL || !sem_cache_) return falha(errno, caminho_);
        if (auto t = tirar_sem_cache(); !t) return t.erro();
    }
}

Resposta<std::size_t> Arquivo::ler(std::uint8_t* dados, std::size_t n) {
    if (auto e = injetado("ler", caminho_)) return falha(*e, caminho_);
    auto total = ler_ate_o_fim(
        dados, n, [&](std::uint8_t* d, std::size_t k) { return ler_uma_vez(d, k, std::nullopt); });
#ifdef VELKORA_INJECAO
    if (auto p = injecao::byte_a_inverter(caminho_); total && p && *p < *total) dados[*p] ^= 0xFF;
#endif
    return total;
}

Resposta<std::size_t> Arquivo::ler_a_partir(std::uint64_t posicao, std::uint8_t* dados,
                                            std::size_t n) {
    return ler_ate_o_fim(dados, n, [&](std::uint8_t* d, std::size_t k) {
        return ler_uma_vez(d, k, posicao + static_cast<std::uint64_t>(d - dados));
    });
}

#ifdef VELKORA_IO_URING
namespace {

// The ring of one thread's batch reads, kept while the thread lives: setting
// one up and tearing it down costs a worker that re-reads small files a few
// dozen at a time more than submitting the reads. A batch holds it from its
// start to its end and leaves nothing in flight; one that cannot tell what
// is (a submission that went in part) gives it up, and the next batch sets
// up another. A batch started while another holds it has a ring of its own.
class AnelLeituras {
  public:
    static constexpr unsigned ENTRADAS = 256;

    AnelLeituras() = default;
    AnelLeituras(const AnelLeituras&) = delete;
    AnelLeituras& operator=(const AnelLeituras&) = delete;
    ~AnelLeituras() { descartar(); }

    // The ring for one batch, set up if need be; none while another batch
    // holds it or when the kernel refuses one.
    struct io_uring* tomar() {
        if (tomado_) return nullptr;
        if (!pronto_) pronto_ = ::io_uring_queue_init(ENTRADAS, &anel_, 0) == 0;
        tomado_ = pronto_;
        return pronto_ ? &anel_ : nullptr;
    }
    void devolver() { tomado_ = false; }
    void descartar() {
        if (pronto_) ::io_uring_queue_exit(&anel_);
        pronto_ = false;
        tomado_ = false;
    }

  private:
    struct io_uring anel_ {};
    bool pronto_ = false;
    bool tomado_ = false;
};

thread_local AnelLeituras anel_da_thread;

}  // namespace
#endif

// Rounds of one submission each, until every read has its bytes or met the
// end; a short read is not the end, so most files take a second round, which
// finds it at once. The first round is in flight once started; the rest run
// at the conclusion, with what is read one by one.
struct LeiturasEmCurso::Estado {
    std::vector<Arquivo::Leitura>* leituras = nullptr;
    // Bytes read so far of each entry, and the entries still reading.
    std::vector<std::size_t> lidos;
    std::vector<std::size_t> abertas;
    bool concluida = false;
#ifdef VELKORA_IO_URING
    AnelLeituras* dono = nullptr;
    std::unique_ptr<AnelLeituras> proprio;
    struct io_uring* anel = nullptr;
    // Reads of the round in flight.
    std::size_t enviadas = 0;
    // Entries left to the reads one by one.
    std::vector<std::size_t> sincronas;

    void tomar_anel() {
        if (abertas.empty() || injetado("io_uring", {})) return;
        anel = anel_da_thread.tomar();
        if (anel != nullptr) {
            dono = &anel_da_thread;
            return;
        }
        proprio = std::make_unique<AnelLeituras>();
        anel = proprio->tomar();
        if (anel != nullptr) dono = proprio.get();
    }

    void largar_anel(bool descartar) {
        if (dono == nullptr) return;
        if (descartar) {
            dono->descartar();
        } else {
            dono->devolver();
        }
        dono = nullptr;
        anel = nullptr;
        proprio.reset();
    }

    // Submits the open entries the ring has room for.
    void enviar() {
        enviadas = 0;
        for (const std::size_t i : abertas) {
            io_uring_sqe* sqe = ::io_uring_get_sqe(anel);
            if (sqe == nullptr) break;
            Arquivo::Leitura& l = (*leituras)[i];
            ::io_uring_prep_read(sqe, fd(l.arquivo->descritor_), l.dados + lidos[i],
                                 static_cast<unsigned>(l.n - lidos[i]), lidos[i]);
            ::io_uring_sqe_set_data64(sqe, i);
            ++enviadas;
        }
        if (::io_uring_submit(anel) != static_cast<int>(enviadas)) {
            // Nothing in flight can be told apart now: the ring goes with
            // what was taken, and every open entry is read one by one.
            sincronas.insert(sincronas.end(), abertas.begin(), abertas.end());
            abertas.clear();
            enviadas = 0;
            largar_anel(true);
        }
    }

    // Takes the round's completions; what is still open goes on.
    void colher() {
        std::vector<std::size_t> seguem(abertas.begin() + static_cast<std::ptrdiff_t>(enviadas),
                                        abertas.end());
        for (std::size_t feitas = 0; feitas < enviadas; ++feitas) {
            io_uring_cqe* cqe = nullptr;
            int r;
            do {
                r = ::io_uring_wait_cqe(anel, &cqe);
            } while (r == -EINTR);
            if (r < 0) std::abort();  // a submitted read that never ends
            const auto i = static_cast<std::size_t>(::io_uring_cqe_get_data64(cqe));
            const int res = cqe->res;
            ::io_uring_cqe_seen(anel, cqe);
            Arquivo::Leitura& l = (*leituras)[i];
            if (res == -EINTR || res == -EAGAIN) {
                seguem.push_back(i);
            } else if (res == -EINVAL && l.arquivo->sem_cache_) {
                sincronas.push_back(i);
            } else if (res < 0) {
                l.resposta = falha(-res, l.arquivo->caminho_);
            } else if (res == 0) {
                l.resposta = lidos[i];
            } else {
                lidos[i] += static_cast<std::size_t>(res);
                if (lidos[i] == l.n) {
                    l.resposta = lidos[i];
                } else {
                    seguem.push_back(i);
                }
            }
        }
        enviadas = 0;
        abertas = std::move(seguem);
    }
#endif

    void iniciar() {
        lidos.assign(leituras->size(), 0);
        for (std::size_t i = 0; i < leituras->size(); ++i) {
            Arquivo::Leitura& l = (*leituras)[i];
            if (auto e = injetado("ler", l.arquivo->caminho_)) {
                l.resposta = falha(*e, l.arquivo->caminho_);
            } else if (l.n == 0) {
                l.resposta = std::size_t{0};
            } else {
                abertas.push_back(i);
            }
        }
#ifdef VELKORA_IO_URING
        tomar_anel();
        if (anel != nullptr) enviar();
#endif
    }

    void concluir() {
        if (concluida) return;
        concluida = true;
#ifdef VELKORA_IO_URING
        while (anel != nullptr) {
            colher();
            if (abertas.empty()) {
                largar_anel(false);
            } else {
                enviar();
            }
        }
        abertas.insert(abertas.end(), sincronas.begin(), sincronas.end());
#endif
        for (const std::size_t i : abertas) {
            Arquivo::Leitura& l = (*leituras)[i];
            auto r = l.arquivo->ler_a_partir(lidos[i], l.dados + lidos[i], l.n - lidos[i]);
            if (r) {
                l.resposta = lidos[i] + *r;
            } else {
                l.resposta = r.erro();
            }
        }
#ifdef VELKORA_INJECAO
        for (Arquivo::Leitura& l : *leituras) {
            if (!*l.resposta) continue;
            if (auto p = injecao::byte_a_inverter(l.arquivo->caminho_); p && *p < **l.resposta) {
                l.dados[*p] ^= 0xFF;
            }
        }
#endif
    }
};

LeiturasEmCurso::LeiturasEmCurso() = default;
LeiturasEmCurso::LeiturasEmCurso(LeiturasEmCurso&&) noexcept = default;
LeiturasEmCurso& LeiturasEmCurso::operator=(LeiturasEmCurso&& outra) noexcept {
    // What this one held is concluded before it goes.
    if (this != &outra) {
        concluir();
        estado_ = std::move(outra.estado_);
    }
    return *this;
}
LeiturasEmCurso::~LeiturasEmCurso() {
    concluir();
}

void LeiturasEmCurso::concluir() {
    if (estado_) estado_->concluir();
}

LeiturasEmCurso Arquivo::iniciar_leituras_em_lote(std::vector<Leitura>& leituras) {
    LeiturasEmCurso emcurso;
    emcurso.estado_ = std::make_unique<LeiturasEmCurso::Estado>();
    emcurso.estado_->leituras = &leituras;
    emcurso.estado_->iniciar();
    return emcurso;
}

void Arquivo::ler_em_lote(std::vector<Leitura>& leituras) {
    iniciar_leituras_em_lote(leituras).concluir();
}

Resposta<void> Arquivo::escrever_tudo(const std::uint8_t* dados, std::size_t n) {
    if (auto e = injetado("escrever", caminho_)) return falha(*e, caminho_);
    return escrever_daqui(dados, n);
}

Resposta<void> Arquivo::escrever_daqui(const std::uint8_t* dados, std::size_t n) {
    std::size_t total = 0;
    while (total < n) {
        const std::size_t parte = std::min(n - total, ESCRITA_MAXIMA);
        const ssize_t r = repetir([&] { return ::write(fd(descritor_), dados + total, parte); });
        if (r < 0) {
            if (errno == EINVAL && sem_cache_) {
                if (auto t = tirar_sem_cache(); !t) return t.erro();
                continue;
            }
            return falha(errno, caminho_);
        }
        // A regular file never takes 0 bytes of a non-empty write; do not spin.
        if (r == 0) return falha(EIO, caminho_);
        total += static_cast<std::size_t>(r);
    }
    return {};
}

namespace {

// pwrite of all `n` bytes at `posicao`, in pieces of ESCRITA_MAXIMA.
Resposta<void> escrever_em(int descritor, const Caminho& caminho, std::uint64_t posicao,
                           const std::uint8_t* dados, std::size_t n) {
    std::size_t total = 0;
    while (total < n) {
        const std::size_t parte = std::min(n - total, ESCRITA_MAXIMA);
        const ssize_t r = repetir([&] {
            return ::pwrite(descritor, dados + total, parte, static_cast<off_t>(posicao + total));
        });
        if (r < 0) return falha(errno, caminho);
        if (r == 0) return falha(EIO, caminho);
        total += static_cast<std::size_t>(r);
    }
    return {};
}

}  // namespace

struct EscritaEmCurso::Estado {
    int descritor = -1;
    Caminho caminho;
    std::optional<Resposta<void>> resposta;
#ifdef VELKORA_IO_URING
    // One entry per piece of ESCRITA_MAXIMA bytes, all in flight together.
    struct Parte {
        std::uint64_t posicao = 0;
        const std::uint8_t* dados = nullptr;
        std::size_t n = 0;
    };
    struct io_uring anel {};
    std::vector<Parte> partes;
#endif
};

EscritaEmCurso::EscritaEmCurso() = default;
EscritaEmCurso::EscritaEmCurso(EscritaEmCurso&&) noexcept = default;
EscritaEmCurso& EscritaEmCurso::operator=(EscritaEmCurso&& outra) noexcept {
    // What this one held is concluded before it goes.
    if (this != &outra) {
        (void)concluir();
        estado_ = std::move(outra.estado_);
    }
    return *this;
}
EscritaEmCurso::~EscritaEmCurso() {
    (void)concluir();
}

Resposta<void> EscritaEmCurso::concluir() {
    if (!estado_) return {};
    Estado& e = *estado_;
    if (e.resposta) return *e.resposta;
    Resposta<void> resposta;
#ifdef VELKORA_IO_URING
    // A piece that failed to go at once, or went short, is finished here.
    std::vector<std::pair<std::size_t, std::size_t>> restos;
    for (std::size_t feitas = 0; feitas < e.partes.size(); ++feitas) {
        io_uring_cqe* cqe = nullptr;
        int r;
        do {
            r = ::io_uring_wait_cqe(&e.anel, &cqe);
        } while (r == -EINTR);
        if (r < 0) std::abort();  // a submitted write that never ends
        const auto i = static_cast<std::size_t>(::io_uring_cqe_get_data64(cqe));
        const int res = cqe->res;
        ::io_uring_cqe_seen(&e.anel, cqe);
        if (res == -EINTR || res == -EAGAIN) {
            restos.emplace_back(i, 0);
        } else if (res < 0) {
            if (resposta) resposta = falha(-res, e.caminho);
        } else if (res == 0) {
            if (resposta) resposta = falha(EIO, e.caminho);
        } else if (static_cast<std::size_t>(res) < e.partes[i].n) {
            restos.emplace_back(i, static_cast<std::size_t>(res));
        }
    }
    ::io_uring_queue_exit(&e.anel);
    for (const auto& [i, feito] : restos) {
        if (!resposta) break;
        const auto& parte = e.partes[i];
        resposta = escrever_em(e.descritor, e.caminho, parte.posicao + feito, parte.dados + feito,
                               parte.n - feito);
    }
#endif
    e.resposta = resposta;
    return resposta;
}

EscritaEmCurso Arquivo::iniciar_escrita(std::uint64_t posicao, const std::uint8_t* dados,
                                        std::size_t n) {
    EscritaEmCurso escrita;
    escrita.estado_ = std::make_unique<EscritaEmCurso::Estado>();
    EscritaEmCurso::Estado& e = *escrita.estado_;
    e.descritor = fd(descritor_);
    e.caminho = caminho_;
    if (auto f = injetado("escrever", caminho_)) {
        e.resposta = falha(*f, caminho_);
        return escrita;
    }
#ifdef VELKORA_IO_URING
    // Unbuffered writes keep the plain path, which knows their refusal.
    const auto pedacos = static_cast<unsigned>((n + ESCRITA_MAXIMA - 1) / ESCRITA_MAXIMA);
    if (n > 0 && !sem_cache_ && !injetado("io_uring", {}) &&
        ::io_uring_queue_init(pedacos, &e.anel, 0) == 0) {
        for (std::size_t feito = 0; feito < n; feito += ESCRITA_MAXIMA) {
            e.partes.push_back(
                {posicao + feito, dados + feito, std::min(n - feito, ESCRITA_MAXIMA)});
        }
        for (std::size_t i = 0; i < e.partes.size(); ++i) {
            const auto& parte = e.partes[i];
            io_uring_sqe* sqe = ::io_uring_get_sqe(&e.anel);
            ::io_uring_prep_write(sqe, e.descritor, parte.dados, static_cast<unsigned>(parte.n),
                                  parte.posicao);
            ::io_uring_sqe_set_data64(sqe, i);
        }
        const int enviadas = ::io_uring_submit(&e.anel);
        if (enviadas == static_cast<int>(e.partes.size())) return escrita;
        // Those that went are waited for; the rest, and all when none went,
        // are written here and now.
        const std::size_t foram = enviadas < 0 ? 0 : static_cast<std::size_t>(enviadas);
        std::vector<EscritaEmCurso::Estado::Parte> ficaram(
            e.partes.begin() + static_cast<std::ptrdiff_t>(foram), e.partes.end());
        e.partes.resize(foram);
        Resposta<void> resposta = escrita.concluir();
        for (const auto& parte : ficaram) {
            if (!resposta) break;
            resposta = escrever_em(e.descritor, caminho_, parte.posicao, parte.dados, parte.n);
        }
        e.resposta = resposta;
        return escrita;
    }
#endif
    if (sem_cache_) {
        if (::lseek(e.descritor, static_cast<off_t>(posicao), SEEK_SET) < 0) {
            e.resposta = falha(errno, caminho_);
        } else {
            e.resposta = escrever_daqui(dados, n);
        }
        return escrita;
    }
    e.resposta = escrever_em(e.descritor, caminho_, posicao, dados, n);
    return escrita;
}

Resposta<void> Arquivo::posicionar(std::uint64_t posicao) {
    if (chamar("posicionar", caminho_, [&] {
            return ::lseek(fd(descritor_), static_cast<off_t>(posicao), SEEK_SET) < 0 ? -1 : 0;
        }) != 0) {
        return falha(errno, caminho_);
    }
    return {};
}

Resposta<void> Arquivo::definir_tamanho(std::uint64_t tamanho) {
    if (chamar("definir_tamanho", caminho_,
               [&] { return ::ftruncate(fd(descritor_), static_cast<off_t>(tamanho)); }) != 0) {
        return falha(errno, caminho_);
    }
    return {};
}

Resposta<void> Arquivo::reservar(std::uint64_t tamanho) {
    if (tamanho == 0) return definir_tamanho(0);
    if (chamar("reservar", caminho_, [&] {
            return ::fallocate(fd(descritor_), 0, 0, static_cast<off_t>(tamanho));
        }) == 0) {
        return {};
    }
    if (errno == EOPNOTSUPP) return definir_tamanho(tamanho);
    return falha(errno, caminho_);
}

void Arquivo::iniciar_gravacao(std::uint64_t inicio, std::uint64_t tamanho) {
    repetir([&] {
        return ::sync_file_range(fd(descritor_), static_cast<off_t>(inicio),
                                 static_cast<off_t>(tamanho), SYNC_FILE_RANGE_WRITE);
    });
}

Resposta<void> Arquivo::aguardar_gravacao(std::uint64_t inicio, std::uint64_t tamanho) {
    if (tamanho == 0) return {};
    if (chamar("aguardar_gravacao", caminho_, [&] {
            return ::sync_file_range(
                fd(descritor_), static_cast<off_t>(inicio), static_cast<off_t>(tamanho),
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        }) != 0) {
        return falha(errno, caminho_);
    }
    return {};
}

void Arquivo::descartar_cache(std::uint64_t inicio, std::uint64_t tamanho) {
    // A length of 0 would mean "to the end of the file".
    if (tamanho == 0) return;
    ::posix_fadvise(fd(descritor_), static_cast<off_t>(inicio), static_cast<off_t>(tamanho),
                    POSIX_FADV_DONTNEED);
}

std::uint64_t Arquivo::bytes_em_cache(std::uint64_t inicio, std::uint64_t tamanho) const {
    struct stat st {};
    if (::fstat(fd(descritor_), &st) != 0) return 0;
    const std::uint64_t fim = std::min(inicio + tamanho, static_cast<std::uint64_t>(st.st_size));
    if (fim <= inicio) return 0;
    const auto pagina = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t base = inicio / pagina * pagina;
    const auto comprimento = static_cast<std::size_t>(fim - base);
    void* mapa = ::mmap(nullptr, comprimento, PROT_READ, MAP_SHARED, fd(descritor_),
                        static_cast<off_t>(base));
    if (mapa == MAP_FAILED) return 0;
    std::vector<unsigned char> residentes((comprimento + pagina - 1) / pagina);
    const int r = ::mincore(mapa, comprimento, residentes.data());
    ::munmap(mapa, comprimento);
    if (r != 0) return 0;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < residentes.size(); ++i) {
        if ((residentes[i] & 1) == 0) continue;
        const std::uint64_t de = std::max(base + i * pagina, inicio);
        const std::uint64_t ate = std::min(base + (i + 1) * pagina, fim);
        bytes += ate - de;
    }
    return bytes;
}

bool Arquivo::em_cache(const Caminho& caminho, std::uint64_t tamanho) {
    const int d =
        repetir([&] { return ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (d < 0) return false;
    const Arquivo arquivo(d, caminho, false);
    struct stat st {};
    if (::fstat(d, &st) != 0) return false;
    return arquivo.bytes_em_cache(0, tamanho) ==
           std::min(tamanho, static_cast<std::uint64_t>(st.st_size));
}

Resposta<void> Arquivo::sincronizar_dados() {
    if (chamar("sincronizar", caminho_, [&] { return ::fdatasync(fd(descritor_)); }) != 0) {
        return falha(errno, caminho_);
    }
    return {};
}

Resposta<void> Arquivo::sincronizar() {
    if (chamar("sincronizar", caminho_, [&] { return ::fsync(fd(descritor_)); }) != 0) {
        return falha(errno, caminho_);
    }
    return {};
}

Resposta<Informacao> Arquivo::informacao() const {
    struct statx s {};
    if (chamar("informacao", caminho_, [&] {
            return ::statx(fd(descritor_), "", AT_EMPTY_PATH, MASCARA_STATX, &s);
        }) != 0) {
        return falha(errno, caminho_);
    }
    return de_statx(s, nome_final(caminho_));
}

Resposta<void> Arquivo::definir_datas_e_atributos(FileTime, FileTime acesso, FileTime escrita,
                                                  std::uint32_t atributos) {
    const std::timespec tempos[2] = {tempo_ou_omitir(acesso), tempo_ou_omitir(escrita)};
    if (chamar("datas", caminho_, [&] { return ::futimens(fd(descritor_), tempos); }) != 0) {
        return falha(errno, caminho_);
    }
    if ((atributos & ATRIBUTO_SOMENTE_LEITURA) == 0) return {};
    auto info = informacao();
    if (!info) return info.erro();
    if ((info->modo & BITS_ESCRITA) == 0) return {};
    return definir_modo(info->modo & BITS_TRANSFERIDOS & ~BITS_ESCRITA);
}

Resposta<void> Arquivo::definir_modo(std::uint32_t modo) {
    if (chamar("modo", caminho_,
               [&] { return ::fchmod(fd(descritor_), static_cast<mode_t>(modo)); }) != 0) {
        return falha(errno, caminho_);
    }
    return {};
}

namespace {

// A list of the open file: its access list, or a folder's default list
// (which libacl reads only by path). None where the file system keeps none.
Resposta<std::optional<Lista>> ler_lista(int fd, const Caminho& caminho, acl_type_t tipo) {
    acl_t acl = nullptr;
    if (auto e = injetado("lista_ler", caminho)) {
        errno = *e;
    } else {
        acl = tipo == ACL_TYPE_ACCESS ? ::acl_get_fd(fd)
                                      : ::acl_get_file(caminho_do_fd(fd).c_str(), ACL_TYPE_DEFAULT);
    }
    if (acl == nullptr) {
        if (errno == ENOTSUP) return std::optional<Lista>{};
        return falha(errno, caminho);
    }
    return std::optional<Lista>{Lista(acl)};
}

Resposta<void> gravar_lista(int fd, const Caminho& caminho, acl_type_t tipo, const Lista& lista) {
    if (chamar("lista_gravar", caminho, [&] {
            return tipo == ACL_TYPE_ACCESS
                       ? ::acl_set_fd(fd, lista.acl)
                       : ::acl_set_file(caminho_do_fd(fd).c_str(), ACL_TYPE_DEFAULT, lista.acl);
        }) != 0) {
        return falha(errno, caminho);
    }
    return {};
}

}  // namespace

Resposta<Permissoes> Arquivo::ler_permissoes() const {
    auto info = informacao();
    if (!info) return info.erro();
    Permissoes permissoes;
    permissoes.dados_->modo = info->modo & BITS_TRANSFERIDOS;
    auto acesso = ler_lista(fd(descritor_), caminho_, ACL_TYPE_ACCESS);
    if (!acesso) return acesso.erro();
    permissoes.dados_->acesso = std::move(*acesso);
    if (info->tipo == TipoEntrada::pasta) {
        auto padrao = ler_lista(fd(descritor_), caminho_, ACL_TYPE_DEFAULT);
        if (!padrao) return padrao.erro();
        permissoes.dados_->padrao = std::move(*padrao);
    }
    return permissoes;
}

Resposta<void> Arquivo::gravar_permissoes(const Permissoes& permissoes) {
    const Permissoes::Dados& dados = *permissoes.dados_;
    if (auto m = definir_modo(dados.modo); !m) return m;
    // A trivial list says no more than the mode bits just carried; writing it
    // would only fail needlessly on file systems without lists.
    if (dados.acesso && !dados.acesso->trivial()) {
        if (auto g = gravar_lista(fd(descritor_), caminho_, ACL_TYPE_ACCESS, *dados.acesso); !g) {
            return g;
        }
    }
    // A folder without a default list of its own keeps the one its copy
    // inherited from the destination folder.
    if (dados.padrao && !dados.padrao->vazia()) {
        return gravar_lista(fd(descritor_), caminho_, ACL_TYPE_DEFAULT, *dados.padrao);
    }
    return {};
}

Resposta<void> Arquivo::bloquear_exclusivo() {
    if (chamar("bloquear", caminho_, [&] { return ::flock(fd(descritor_), LOCK_EX | LOCK_NB); }) !=
        0) {
        return falha(errno, caminho_);
    }
    return {};
}

Resposta<void> Arquivo::renomear_sem_substituir(const Caminho& novo) {
    if (sem_nome_) {
        if (chamar("renomear", novo, [&] {
                return ::linkat(AT_FDCWD, caminho_do_fd(fd(descritor_)).c_str(), AT_FDCWD,
                                novo.c_str(), AT_SYMLINK_FOLLOW);
            }) != 0) {
            return falha(errno, novo);
        }
        sem_nome_ = false;
        caminho_ = novo;
        return {};
    }
    auto r = motor::renomear_sem_substituir(caminho_, novo);
    if (r) caminho_ = novo;
    return r;
}

Resposta<void> Arquivo::renomear_substituindo(const Caminho& novo) {
    if (sem_nome_) return falha(EINVAL, novo);
    auto r = motor::renomear_substituindo(caminho_, novo);
    if (r) caminho_ = novo;
    return r;
}

void Arquivo::fechar() {
    if (descritor_ == -1) return;
    // A file without a name goes with its last descriptor.
    if (excluir_ao_fechar_ && !sem_nome_) {
        struct stat aberto {};
        struct stat nome {};
        if (::fstat(fd(descritor_), &aberto) == 0 && ::lstat(caminho_.c_str(), &nome) == 0 &&
            aberto.st_dev == nome.st_dev && aberto.st_ino == nome.st_ino) {
            repetir([&] { return ::unlink(caminho_.c_str()); });
        }
    }
    // Never retried: Linux releases the descriptor even when close fails.
    ::close(fd(descritor_));
    descritor_ = -1;
    sem_nome_ = false;
    excluir_ao_fechar_ = false;
}

Resposta<void> Arquivo::fechar_verificando() {
    if (descritor_ == -1 || excluir_ao_fechar_) {
        fechar();
        return {};
    }
    const int r = ::close(fd(descritor_));
    descritor_ = -1;
    // Linux releases the descriptor even when close is interrupted.
    if (r != 0 && errno != EINTR) return falha(errno, caminho_);
    return {};
}

// -------------------------------------------------------------- ListagemPasta

ListagemPasta::~ListagemPasta() {
    if (dir_ != nullptr) ::closedir(static_cast<DIR*>(dir_));
}

Resposta<ListagemPasta> ListagemPasta::abrir(const Caminho& pasta) {
    const int fd = chamar(
        "listar", pasta, [&] { return ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return falha(errno, pasta);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int e = errno;
        ::close(fd);
        return falha(e, pasta);
    }
    ListagemPasta listagem;
    listagem.dir_ = dir;
    listagem.pasta_ = pasta;
    return listagem;
}

std::optional<EntradaPasta> ListagemPasta::proxima() {
    if (dir_ == nullptr || erro_) return std::nullopt;
    if (auto e = injetado("listar_proxima", pasta_)) {
        erro_ = falha(*e, pasta_);
        return std::nullopt;
    }
    auto* dir = static_cast<DIR*>(dir_);
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (d == nullptr) {
            if (errno != 0) erro_ = falha(errno, pasta_);
            return std::nullopt;
        }
        const std::string_view nome = d->d_name;
        if (nome == "." || nome == "..") continue;
        EntradaPasta entrada{std::string(nome), TipoEntrada::outro};
        switch (d->d_type) {
            case DT_REG:
                entrada.tipo = TipoEntrada::arquivo;
                break;
            case DT_DIR:
                entrada.tipo = TipoEntrada::pasta;
                break;
            case DT_LNK:
                entrada.tipo = TipoEntrada::link;
                break;
            case DT_UNKNOWN: {
                // Some file systems leave the type out of the listing.
                struct stat st {};
                if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    entrada.tipo = tipo_de_modo(st.st_mode);
                }
                break;
            }
            default:
                break;
        }
        return entrada;
    }
}

void ListagemPasta::pre_ler_informacoes(
    [[maybe_unused]] const std::vector<EntradaPasta>& entradas) const {
#ifdef VELKORA_IO_URING
    if (entradas.size() < 2 || injetado("io_uring", {})) return;
    const int pasta = ::dirfd(static_cast<DIR*>(dir_));
    // The first entry's, timed: from memory it answers in microseconds, from
    // the drive in no less than a read. A folder in memory pays nothing more.
    constexpr auto LEITURA_DO_DISCO = std::chrono::microseconds(50);
    struct statx primeira {};
    const auto inicio = std::chrono::steady_clock::now();
    ::statx(pasta, entradas.front().nome.c_str(), AT_SYMLINK_NOFOLLOW, MASCARA_STATX, &primeira);
    if (std::chrono::steady_clock::now() - inicio < LEITURA_DO_DISCO) return;

    const auto quantos = static_cast<unsigned>(std::min<std::size_t>(entradas.size() - 1, 256));
    struct io_uring anel {};
    if (::io_uring_queue_init(quantos, &anel, 0) != 0) return;
    std::vector<struct statx> respostas(quantos);
    for (unsigned i = 0; i < quantos; ++i) {
        io_uring_sqe* sqe = ::io_uring_get_sqe(&anel);
        if (sqe == nullptr) break;
        ::io_uring_prep_statx(sqe, pasta, entradas[i + 1].nome.c_str(), AT_SYMLINK_NOFOLLOW,
                              MASCARA_STATX, &respostas[i]);
    }
    // Each answer is waited for: the kernel writes into `respostas` until then.
    const int enviados = ::io_uring_submit(&anel);
    for (int feitos = 0; feitos < enviados; ++feitos) {
        io_uring_cqe* cqe = nullptr;
        int r;
        do {
            r = ::io_uring_wait_cqe(&anel, &cqe);
        } while (r == -EINTR);
        if (r < 0) std::abort();  // a submitted request that never ends
        ::io_uring_cqe_seen(&anel, cqe);
    }
    ::io_uring_queue_exit(&anel);
#endif
}

Resposta<Informacao> ListagemPasta::informacao(const EntradaPasta& entrada, Links links) const {
    if (auto e = injetado("informacao", juntar(pasta_, entrada.nome))) {
        return falha(*e, juntar(pasta_, entrada.nome));
    }
    struct statx s {};
    const int flags = links == Links::nao_seguir ? AT_SYMLINK_NOFOLLOW : 0;
    if (repetir([&] {
            return ::statx(::dirfd(static_cast<DIR*>(dir_)), entrada.nome.c_str(), flags,
                           MASCARA_STATX, &s);
        }) != 0) {
        return falha(errno, juntar(pasta_, entrada.nome));
    }
    return de_statx(s, entrada.nome);
}

// ------------------------------------------------------------ path operations

#ifdef VELKORA_IO_URING
namespace {

// The read-ahead ring of one thread, kept while the thread lives, so that a
// call returns once its hints are queued and the drive reads the next files
// while the thread works on the one in hand. Each file's chain open → hint
// → close takes a slot of the ring's own file table, in turn; before the
// turn comes round again, every chain in flight is waited for.
class AnelPreLeitura {
  public:
    static constexpr unsigned ARQUIVOS = 128;

    AnelPreLeitura() {
        if (::io_uring_queue_init(3 * ARQUIVOS, &anel_, 0) != 0) return;
        if (::io_uring_register_files_sparse(&anel_, ARQUIVOS) != 0) {
            ::io_uring_queue_exit(&anel_);
            return;
        }
        pronto_ = true;
    }
    AnelPreLeitura(const AnelPreLeitura&) = delete;
    AnelPreLeitura& operator=(const AnelPreLeitura&) = delete;
    ~AnelPreLeitura() { fechar(); }

    // Queues the hints of `arquivos`; false when the ring cannot, which then
    // is given up for good (some of them may have gone).
    bool avisar(const std::vector<const PreLeitura*>& arquivos) {
        for (std::size_t feitos = 0; pronto_ && feitos < arquivos.size();) {
            const auto quantos =
                static_cast<unsigned>(std::min<std::size_t>(arquivos.size() - feitos, ARQUIVOS));
            if (proximo_ + quantos > ARQUIVOS) {
                if (!colher(em_voo_)) break;
                proximo_ = 0;
            }
            // What is done already leaves the queue, so that it never overflows.
            io_uring_cqe* cqe = nullptr;
            while (em_voo_ > 0 && ::io_uring_peek_cqe(&anel_, &cqe) == 0) {
                ::io_uring_cqe_seen(&anel_, cqe);
                --em_voo_;
            }
            for (unsigned i = 0; i < quantos; ++i) {
                const PreLeitura& a = *arquivos[feitos + i];
                const unsigned vaga = proximo_ + i;
                io_uring_sqe* abrir = ::io_uring_get_sqe(&anel_);
                ::io_uring_prep_openat_direct(abrir, AT_FDCWD, a.caminho->c_str(),
                                              O_RDONLY | O_NONBLOCK, 0, vaga);
                abrir->flags |= IOSQE_IO_LINK;
                io_uring_sqe* avisar = ::io_uring_get_sqe(&anel_);
                ::io_uring_prep_fadvise(
                    avisar, static_cast<int>(vaga), 0,
                    static_cast<off_t>(std::min<std::uint64_t>(a.tamanho, INT64_MAX)),
                    POSIX_FADV_WILLNEED);
                // The close is tied so that it runs even when the hint fails.
                avisar->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
                ::io_uring_prep_close_direct(::io_uring_get_sqe(&anel_), vaga);
            }
            const int enviadas = ::io_uring_submit(&anel_);
            if (enviadas > 0) em_voo_ += static_cast<unsigned>(enviadas);
            if (enviadas != static_cast<int>(3 * quantos)) break;
            proximo_ += quantos;
            feitos += quantos;
            if (feitos == arquivos.size()) return true;
        }
        fechar();
        return false;
    }

  private:
    // Takes `n` completions, waiting for them.
    bool colher(unsigned n) {
        for (; n > 0; --n) {
            io_uring_cqe* cqe = nullptr;
            int r;
            do {
                r = ::io_uring_wait_cqe(&anel_, &cqe);
            } while (r == -EINTR);
            if (r < 0) return false;
            ::io_uring_cqe_seen(&anel_, cqe);
            --em_voo_;
        }
        return true;
    }

    // Leaving the ring cancels what is still queued and closes its files.
    void fechar() {
        if (!pronto_) return;
        (void)colher(em_voo_);
        ::io_uring_queue_exit(&anel_);
        pronto_ = false;
    }

    struct io_uring anel_ {};
    bool pronto_ = false;
    unsigned proximo_ = 0;  // the next free slot
    unsigned em_voo_ = 0;   // completions still to come
};

}  // namespace
#endif

void pre_ler(const std::vector<PreLeitura>& arquivos) {
    std::vector<const PreLeitura*> seguem;
    for (const PreLeitura& a : arquivos) {
        if (a.tamanho > 0 && !injetado("pre_ler", *a.caminho)) seguem.push_back(&a);
    }
    if (seguem.empty()) return;
#ifdef VELKORA_IO_URING
    if (!injetado("io_uring", {})) {
        thread_local AnelPreLeitura anel;
        if (anel.avisar(seguem)) return;
    }
#endif
    for (const PreLeitura* a : seguem) {
        const int d =
            repetir([&] { return ::open(a->caminho->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
        if (d < 0) continue;
        ::posix_fadvise(d, 0, static_cast<off_t>(std::min<std::uint64_t>(a->tamanho, INT64_MAX)),
                        POSIX_FADV_WILLNEED);
        ::close(d);
    }
}

Resposta<void> renomear_sem_substituir(const Caminho& de, const Caminho& para) {
    if (auto e = injetado("renomear", para)) return falha(*e, de, para);
    if (chamar("renomear_exclusivo", para, [&] {
            return ::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE);
        }) == 0) {
        return {};
    }
    const int original = errno;
    if (original != EINVAL && original != ENOSYS) return falha(original, de, para);
    // No RENAME_NOREPLACE here (NFS, some FUSE): a hard link cannot replace
    // either. Folders cannot be linked, so they keep the first answer.
    struct stat st {};
    if (::lstat(de.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return falha(original, de, para);
    if (repetir([&] { return ::link(de.c_str(), para.c_str()); }) != 0) {
        return falha(errno, de, para);
    }
    if (repetir([&] { return ::unlink(de.c_str()); }) != 0) {
        const int e = errno;
        repetir([&] { return ::unlink(para.c_str()); });
        return falha(e, de, para);
    }
    return {};
}

Resposta<void> renomear_substituindo(const Caminho& de, const Caminho& para) {
    if (chamar("renomear", para, [&] { return ::rename(de.c_str(), para.c_str()); }) != 0) {
        return falha(errno, de, para);
    }
    return {};
}

Resposta<void> apagar(const Caminho& caminho) {
    if (chamar("apagar", caminho, [&] { return ::unlink(caminho.c_str()); }) != 0) {
        return falha(errno, caminho);
    }
    return {};
}

Resposta<bool> criar_pasta(const Caminho& caminho, std::uint32_t permissoes) {
    if (chamar("criar_pasta", caminho,
               [&] { return ::mkdir(caminho.c_str(), static_cast<mode_t>(permissoes)); }) == 0) {
        return true;
    }
    const int e = errno;
    struct stat st {};
    if (e == EEXIST && ::stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    return falha(e, caminho);
}

bool falta_pasta_acima(const ErroWindows& erro) {
    return erro.codigo == ENOENT;
}

ErroWindows arquivo_no_caminho(const Caminho& caminho) {
    return falha(ENOTDIR, caminho);
}

Resposta<void> remover_pasta(const Caminho& caminho) {
    if (chamar("remover_pasta", caminho, [&] { return ::rmdir(caminho.c_str()); }) != 0) {
        return falha(errno, caminho);
    }
    return {};
}

Resposta<void> criar_link(const Caminho& alvo, const Caminho& caminho) {
    if (repetir([&] { return ::symlink(alvo.c_str(), caminho.c_str()); }) != 0) {
        return falha(errno, caminho);
    }
    return {};
}

Resposta<void> sincronizar_pasta(const Caminho& pasta) {
    auto aberta = Arquivo::abrir(pasta, {.pasta = true});
    if (!aberta) return aberta.erro();
    auto r = aberta->sincronizar();
    if (!r && r.erro().codigo == EINVAL) return {};
    return r;
}

Resposta<Caminho> pasta_atual() {
    if (auto e = injetado("pasta_atual", "")) return ErroWindows{*e};
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return ErroWindows{errno};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

Resposta<Caminho> caminho_real(const Caminho& caminho) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(caminho.c_str(), nullptr),
                                                     &std::free);
    if (!real) return ErroWindows{errno};
    return Caminho(real.get());
}

void reservar_descritores(std::uint64_t n) {
    struct rlimit limite {};
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) return;
    if (limite.rlim_cur != RLIM_INFINITY) n = std::min<std::uint64_t>(n, limite.rlim_cur);
    n = std::min<std::uint64_t>(n, INT_MAX);
    if (n < 2) return;
    // The table is sized for its highest descriptor and never shrinks.
    const int raiz = ::open("/", O_PATH | O_CLOEXEC);
    if (raiz < 0) return;
    const int alto = ::fcntl(raiz, F_DUPFD_CLOEXEC, static_cast<int>(n - 1));
    if (alto >= 0) ::close(alto);
    ::close(raiz);
}

std::uint32_t id_processo() {
    return static_cast<std::uint32_t>(::getpid());
}

void modo_segundo_plano() {
    const pid_t tid = ::gettid();
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
    ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, tid, IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0));
}

void nomear_thread(std::string_view nome) {
    std::size_t n = std::min<std::size_t>(nome.size(), 15);
    // Never cut a UTF-8 sequence in half.
    while (n > 0 && n < nome.size() && (static_cast<unsigned char>(nome[n]) & 0xC0) == 0x80)
        --n;
    ::pthread_setname_np(::pthread_self(), std::string(nome.substr(0, n)).c_str());
}

}  // namespace motor
