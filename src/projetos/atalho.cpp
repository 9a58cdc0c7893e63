/*
 * Puts a launcher for a stored project on the desktop. `criar_atalho` loads the record, derives
 * the file name and entry text from it, writes the file, makes it executable and passes its path
 * to `marcar`. Each failure up to that point returns an error; the later steps cannot change the
 * result.
 */
#include "projetos/atalho.h"

#include "caminho_exe.h"
#include "entrada_desktop.h"
#include "escrita_atomica.h"
#include "integracao/icone.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"
#include "motor/win/win.h"
#include "projetos/loja.h"

namespace velkora::projetos {

// Replaces byte for byte, so the length stays and UTF-8 letters are untouched. A "/" left in would
// name a folder when the path is joined. Different names can meet: "a/b" and "a:b" both give
// "a-b".
std::string nome_atalho(std::string_view nome) {
    std::string saida(nome);
    for (char& c : saida) {
        switch (c) {
            case '<':
            case '>':
            case ':':
            case '"':
            case '/':
            case '\\':
            case '|':
            case '?':
            case '*':
            case '\0':
                c = '-';
                break;
            default:
                break;
        }
    }
    return saida;
}

std::optional<std::string> pasta_area_de_trabalho() {
    return motor::pasta_usuario(motor::PastaUsuario::area_de_trabalho);
}

// `id` goes into the Exec line unescaped, so the caller must have checked it with `id_valido`.
std::string texto_lancador(std::string_view nome, std::string_view executavel,
                           std::string_view id) {
    const auto nome_escapado = valor_texto(nome);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           nome_escapado +
           "\n"
           "Comment=" +
           valor_texto("Executar o projeto " + std::string(nome) + " no Velkora Copy") +
           "\n"
           "Exec=" +
           programa_exec(executavel) + " --projeto " + std::string(id) +
           "\n"
           "Icon=com.quorvex.velkoracopy\n"
           "Terminal=false\n";
}

// Best effort: if gio cannot be started or fails, the launcher stays as it is and nobody is told.
void marcar_confiavel_gio(const std::string& caminho) {
    if (auto gio = motor::iniciar_programa({"gio", "set", caminho, "metadata::trusted", "true"})) {
        (void)motor::aguardar_programa(*gio);
    }
}

Resultado<std::string> criar_atalho(std::string_view id, const MarcarConfiavel& marcar) {
    auto projeto = carregar_projeto(id);
    if (!projeto) return projeto.erro();
    // The stored record's id is what the launcher carries, and it need not be
    // the one asked for.
    if (!id_valido(projeto->id)) return ErroProjeto{std::string(ID_INVALIDO)};
    std::string exe;
    if (auto erro = caminho_exe(exe)) return ErroProjeto{std::move(*erro)};
    exe = caminho_lancador(exe);
    const auto pasta = pasta_area_de_trabalho();
    if (!pasta) return ErroProjeto{"pasta da área de trabalho não encontrada"};
    if (auto r = motor::criar_pastas(*pasta); !r) {
        return ErroProjeto{motor::texto_erro_windows(r.erro())};
    }
    const auto nome = nome_atalho(projeto->nome);
    const auto caminho = motor::juntar(*pasta, nome + ".desktop");
    if (auto falha = escrever_atomico(caminho, texto_lancador(nome, exe, projeto->id)))
        return ErroProjeto{std::move(*falha)};
    // The file is opened again because the atomic write works by path and leaves no handle. The
    // mode is set once the text is complete; a failure here returns an error but leaves the
    // written file on the desktop.
    auto lancador = motor::Arquivo::abrir(caminho, {});
    if (!lancador) return ErroProjeto{motor::texto_erro_windows(lancador.erro())};
    if (auto r = lancador->definir_modo(0755); !r) {
        return ErroProjeto{motor::texto_erro_windows(r.erro())};
    }
    // Closed first, so `marcar` works on a file this function no longer holds open.
    lancador->fechar();
    marcar(caminho);
    integracao::instalar_icone();
    return caminho;
}

}  // namespace velkora::projetos
