// Fault injection into the system layer, for tests only: it exists when
// VELKORA_INJECAO is defined (the motor_teste build). Failures that root
// cannot provoke (access denied, a full drive, an I/O error, a corrupted
// re-read) are made here. A rule names the layer's own kind of failure, the
// same on every platform; each platform fails with its own code for it.
//
// Operation names, one per kind of call of win/win.h:
//   abrir            any open of a file or folder
//   abrir_sem_cache  the O_DIRECT attempt of an unbuffered open (invalido = refused)
//   ler, escrever, posicionar, definir_tamanho, reservar (the fallocate call), sincronizar
//                    (each entry of Arquivo::ler_em_lote counts as one ler)
//   io_uring         setting up the reads of ler_em_lote (any failure: one by one instead)
//   aguardar_gravacao  the wait for a range to reach the drive
//   duplicar         a second handle on an open file
//   informacao       stat/lstat/fstat, and statx of a listed entry
//   datas, modo, lista_ler, lista_gravar, bloquear
//   listar           opening a folder listing
//   listar_proxima   one step of a listing (a failure part-way)
//   renomear         any rename
//   renomear_exclusivo  the renameat2 call (invalido = unsupported: link + unlink)
//   apagar, criar_pasta, remover_pasta, pasta_atual
//   criar_thread     a thread of the application, matched against its name
// A handle's operations match against the handle's current path.
#pragma once

#ifdef VELKORA_INJECAO

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "motor/win/win.h"

namespace motor::injecao {

// The kinds of failure a rule makes, each with the code it fails with on
// Linux (errno) and on Windows (the Win32 code).
enum class Erro : std::uint8_t {
    nao_encontrado,   // ENOENT; ERROR_FILE_NOT_FOUND
    nao_eh_pasta,     // ENOTDIR; ERROR_PATH_NOT_FOUND
    acesso_negado,    // EACCES; ERROR_ACCESS_DENIED
    nao_permitido,    // EPERM; ERROR_ACCESS_DENIED
    somente_leitura,  // EROFS; ERROR_WRITE_PROTECT
    em_uso,           // EBUSY; ERROR_SHARING_VIOLATION
    sem_espaco,       // ENOSPC; ERROR_DISK_FULL
    ja_existe,        // EEXIST; ERROR_FILE_EXISTS
    entrada_saida,    // EIO; ERROR_IO_DEVICE
    invalido,         // EINVAL; ERROR_INVALID_PARAMETER
    nao_suportado,    // EOPNOTSUPP; ERROR_NOT_SUPPORTED
    sem_chamada,      // ENOSYS; ERROR_CALL_NOT_IMPLEMENTED
    travado,          // EWOULDBLOCK; ERROR_LOCK_VIOLATION
    sem_recursos,     // EAGAIN; ERROR_NOT_ENOUGH_MEMORY (no thread could be made)
};

struct Falha {
    std::string operacao;
    Erro erro = Erro::entrada_saida;
    std::uint64_t enesima = 1;    // the 1st, 2nd, … matching call
    bool dali_em_diante = false;  // also every matching call after it
    std::string sufixo = {};      // only paths ending so (empty: any path; "/" also "\\")
};

// Adds a rule. Each rule counts its own matching calls.
void falhar(Falha falha);

// Flips (XOR 0xFF) the byte at `posicao` of the `enesima` Arquivo::ler on a
// path ending in `sufixo`, if that read returns that many bytes.
void inverter_byte(std::string sufixo, std::uint64_t enesima, std::size_t posicao);

// Runs `acao` once, on the calling thread, when the `enesima` call of
// `operacao` on a path ending in `sufixo` is made, before that call goes on:
// a test changes the files under a copy at a chosen point of it.
void antes_de(std::string operacao, std::string sufixo, std::uint64_t enesima,
              std::function<void()> acao);

// Drops every rule and count. Call between tests.
void limpar();

// The platform's code for a kind, and the failure the layer reports when a
// rule with it fires.
int codigo_de(Erro erro);
ErroWindows erro_de(Erro erro);

// Used by the layer itself: the kind to fail with, if a rule fires.
std::optional<Erro> consultar(std::string_view operacao, std::string_view caminho);
std::optional<std::size_t> byte_a_inverter(std::string_view caminho);

}  // namespace motor::injecao

#endif
