// Paths as the engine holds them: native byte strings, "/" the only separator.
#pragma once

#include <string>
#include <string_view>

#include "motor/tipos.h"
#include "motor/win/erros.h"
#include "motor/win/resposta.h"

namespace motor {

// Why a path has no long form; `mensagem` is shown as it is.
struct ErroCaminho {
    std::string mensagem;
};

// The form every file-system call of the engine takes: absolute (the current
// folder prefixed), lexically normalised ("." and repeated "/" dropped, no
// trailing "/" except on "/"). ".." is kept, since collapsing it would change
// the target behind a linked folder; links are never resolved.
Resposta<Caminho, ErroCaminho> caminho_longo(const Caminho& caminho);

// The folder a path names when its last component is "." or "..", as the
// system resolves it (a link before the ".." leads elsewhere than the lexical
// parent): taken as it stands, its name would be ".." and its copy would land
// above the destination. Any other path comes back unchanged.
Resposta<Caminho> sem_ponto_final(const Caminho& caminho);

// The path as a user reads it: UTF-8, with every invalid byte sequence shown
// as U+FFFD. The engine keeps the real bytes; this is for display only.
std::string caminho_exibicao(const Caminho& caminho);

// The folder part: "/a/b" → "/a", "/a" → "/", "a/b" → "a"; none ("") for "/"
// and for a bare name.
Caminho pasta_pai(const Caminho& caminho);
// The last component: "/a/b.txt" → "b.txt"; none ("") for "/".
std::string nome_final(const Caminho& caminho);
// `pasta` + "/" + `nome`, without doubling a separator; a bare `nome` when
// `pasta` is empty.
Caminho juntar(const Caminho& pasta, std::string_view nome);
// The folder above, as the system climbs to it: on Linux through the path's
// own "..", which past a linked folder leads above the link's target; on
// Windows the folder part, since the system takes ".." by the text alone (and
// the long form, as a name). None above a Windows root.
Caminho pasta_acima(const Caminho& caminho);

}  // namespace motor
