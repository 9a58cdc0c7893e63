// Fault injection into the system layer, for tests only: it exists when
// VELKORA_INJECAO is defined (the motor_teste build). Failures that root
// cannot provoke (EACCES, ENOSPC, EIO, a corrupted re-read) are made here.
//
// Operation names, one per kind of call of win/win.h:
//   abrir            any open of a file or folder
//   abrir_sem_cache  the O_DIRECT attempt of an unbuffered open (EINVAL = refused)
//   ler, escrever, posicionar, definir_tamanho, reservar (the fallocate call), sincronizar
//                    (each entry of Arquivo::ler_em_lote counts as one ler)
//   io_uring         setting up the reads of ler_em_lote (any error: one by one instead)
//   aguardar_gravacao  the wait for a range to reach the drive
//   informacao       stat/lstat/fstat, and statx of a listed entry
//   datas, modo, lista_ler, lista_gravar, bloquear
//   listar           opening a folder listing
//   listar_proxima   one step of a listing (a failure part-way)
//   renomear         any rename
//   renomear_exclusivo  the renameat2 call (EINVAL = unsupported: link + unlink)
//   apagar, criar_pasta, remover_pasta, pasta_atual
//   criar_thread     a thread of the application, matched against its name
// A handle's operations match against the handle's current path.
#pragma once

#ifdef VELKORA_INJECAO

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "motor/win/win.h"

namespace motor::injecao {

struct Falha {
    std::string operacao;
    int erro = 0;                 // the platform's code the call fails with (errno here)
    std::uint64_t enesima = 1;    // the 1st, 2nd, … matching call
    bool dali_em_diante = false;  // also every matching call after it
    std::string sufixo = {};      // only paths ending so (empty: any path; "/" also "\\")
};

// Adds a rule. Each rule counts its own matching calls.
void falhar(Falha falha);

// Flips (XOR 0xFF) the byte at `posicao` of the `enesima` Arquivo::ler on a
// path ending in `sufixo`, if that read returns that many bytes.
void inverter_byte(std::string sufixo, std::uint64_t enesima, std::size_t posicao);

// Drops every rule and count. Call between tests.
void limpar();

// The failure the layer reports when a rule with this errno fires: the errno
// itself on Linux, the Windows code it stands for on Windows.
ErroWindows erro_de(int erro);

// Used by the layer itself: the errno to fail with, if a rule fires.
std::optional<int> consultar(std::string_view operacao, std::string_view caminho);
std::optional<std::size_t> byte_a_inverter(std::string_view caminho);

}  // namespace motor::injecao

#endif
