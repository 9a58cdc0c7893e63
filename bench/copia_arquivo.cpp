// Copies one file with the engine's per-file copy, as one worker of a run
// would; driven by copia_arquivo.sh, which times it beside cp.
//
//   copia_arquivo ORIGEM DESTINO [nenhum|xxh3|blake3|sha256] [BLOCO]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "motor/blocos.h"
#include "motor/contexto.h"
#include "motor/copiar.h"
#include "motor/win/win.h"

// Turns the arguments into an Opcoes and the source's metadata into an ItemCopia, then makes one
// copiar_arquivo call with a fresh context. The exit code tells the caller the outcome: 0 when
// copied, 1 when the source's metadata could not be read or the copy ended any other way, 2 for
// bad arguments.
int main(int argc, char** argv) {
    using namespace motor;
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "uso: %s ORIGEM DESTINO [nenhum|xxh3|blake3|sha256] [BLOCO]\n",
                     argv[0]);
        return 2;
    }
    Opcoes opcoes;
    const std::string_view algoritmo = argc > 3 ? argv[3] : "nenhum";
    if (algoritmo == "xxh3") {
        opcoes.algoritmo = Algoritmo::xxh3;
    } else if (algoritmo == "blake3") {
        opcoes.algoritmo = Algoritmo::blake3;
    } else if (algoritmo == "sha256") {
        opcoes.algoritmo = Algoritmo::sha256;
    } else if (algoritmo != "nenhum") {
        std::fprintf(stderr, "algoritmo desconhecido: %s\n", argv[3]);
        return 2;
    }
    // Text that is not a number parses as 0, which tamanho_bloco_efetivo treats like no size at
    // all and answers with BLOCO_PADRAO, 4 MiB. A size of 5000 becomes 8192, and one above 64 MiB
    // is held to 64 MiB.
    if (argc > 4) opcoes.bloco = std::strtoull(argv[4], nullptr, 10);

    auto info = ler_informacao(argv[1], Links::seguir);
    if (!info) {
        std::fprintf(stderr, "%s: erro %d\n", argv[1], info.erro().codigo);
        return 1;
    }
    ItemCopia item{argv[1],      argv[2],       info->tamanho,   info->criacao,
                   info->acesso, info->escrita, info->atributos, false};
    ContextoCopia contexto(opcoes, tamanho_bloco_efetivo(opcoes.bloco, BLOCO_PADRAO),
                           std::make_shared<Progresso>(), std::make_shared<Controle>());
    BufferAlinhado buffer(LIMITE_ARQUIVO_PEQUENO);

    const ResultadoArquivo r = copiar_arquivo(item, contexto, buffer, std::nullopt);
    if (const auto* copiado = std::get_if<resultado_arquivo::Copiado>(&r)) {
        std::printf("copiado %llu bytes%s\n", static_cast<unsigned long long>(copiado->bytes),
                    copiado->verificado ? ", verificado" : "");
        return 0;
    }
    if (const auto* erro = std::get_if<resultado_arquivo::Erro>(&r)) {
        std::fprintf(stderr, "erro: %s\n", erro->mensagem.c_str());
    } else {
        // Outcomes other than a copy or an error are told apart only by their index in the
        // variant.
        std::fprintf(stderr, "não copiado (variante %zu)\n", r.index());
    }
    return 1;
}
