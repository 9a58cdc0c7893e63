// The small file-system steps around one copy: what lies at a destination,
// free names, permissions, times and attributes, and the final name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "motor/tipos.h"
#include "motor/win/win.h"

namespace motor {

struct AtributosDestino {
    std::uint64_t tamanho = 0;
    FileTime escrita = 0;
    std::uint32_t atributos = 0;
};

// What is at the path itself (a link is not followed: it is what a rename
// would replace). Any failure, not only "not found", answers none.
std::optional<AtributosDestino> atributos_destino(const Caminho& caminho);

// The first of "nome (2).ext", "nome (3).ext", … in the same folder at which
// nothing answered when tested: relatorio.pdf → relatorio (2).pdf,
// arquivo.tar.gz → arquivo.tar (2).gz, .config → .config (2), a. → a (2).
// The name keeps its bytes. Nothing is reserved: a name taken meanwhile makes
// the exclusive creation or the non-replacing rename fail later.
Caminho nome_livre(const Caminho& destino);

// Permission bits a new copy is created with when no permissions are carried:
// the source's 0777 bits, from which the umask is then taken, as cp does.
std::uint32_t permissoes_novas(const Informacao& origem);

// Carries the access rules (Permissoes, win.h) from one open file to another.
// Failures read "não foi possível ler as permissões (erro {código})" or "não
// foi possível gravar as permissões (erro {código})" with the system's code.
Resposta<void, std::string> transferir_permissoes(const Arquivo& origem, Arquivo& destino);

// The creation, access and last-write times (0 leaves one unchanged) and the
// attribute word, as far as the platform keeps them (definir_datas_e_atributos).
Resposta<void> aplicar_datas_e_atributos(Arquivo& arquivo, FileTime acesso, FileTime escrita,
                                         std::uint32_t atributos, FileTime criacao = 0);

// Gives the open temporary or unnamed file its final name. Without `substituir` an entry
// that appeared at `destino` meanwhile makes it fail with EEXIST, untouched.
// With it, an existing file is replaced atomically, read-only or not.
Resposta<void> dar_nome_final(Arquivo& temporario, const Caminho& destino, bool substituir);

// Deletes the temporary file at `caminho` unless a copy still holds its lock
// (the engine locks its temporary files while it writes them), whoever wrote
// it. The lock is taken on what was opened and the name is removed only while
// it still names that same file, so a link, a folder or a file swapped in
// meanwhile is never touched. True when the file was deleted.
bool apagar_temporario_livre(const Caminho& caminho);

}  // namespace motor
