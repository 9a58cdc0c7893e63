// The files copied to the clipboard, as the file managers offer them: a list of
// file: URIs under "x-special/gnome-copied-files" (after a first line "copy" or
// "cut") or under "text/uri-list".
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::integracao {

inline constexpr std::string_view ALVO_GNOME = "x-special/gnome-copied-files";
inline constexpr std::string_view ALVO_URIS = "text/uri-list";

// The local path of one file: URI (file:///p, file://localhost/p or file:/p),
// percent-decoded; nothing for any other URI, one with a fragment, a bad escape,
// or an escape that would put a NUL or a "/" into a name.
std::optional<std::string> caminho_de_uri(std::string_view uri);

// The paths of the local file URIs among the lines of `texto`, in order; every
// other line (a comment, the action word, a URI of another kind) is left out.
std::vector<std::string> caminhos_de_uris(std::string_view texto);

// The clipboard as the backend asks it. The shell implements it on its event
// loop, where the clipboard is read; asking never blocks the caller.
class AreaTransferencia {
  public:
    virtual ~AreaTransferencia() = default;

    // The bytes of the clipboard in the format `alvo`, or nothing when it has
    // none in that format.
    using Entrega = std::function<void(std::optional<std::string> conteudo)>;
    // Asks for `alvo`; `entregar` is called once, from any thread, perhaps
    // before this returns. It may come after the caller has stopped waiting.
    virtual void pedir(std::string_view alvo, Entrega entregar) = 0;
};

inline constexpr std::chrono::milliseconds ESPERA_AREA{2000};

// The copied files: the gnome list when it names any, else the URI list.
// Waits at most `limite` for the answers; one that has not come by then counts
// as no list.
std::vector<std::string> arquivos_copiados(AreaTransferencia& area,
                                           std::chrono::milliseconds limite = ESPERA_AREA);

}  // namespace velkora::integracao
