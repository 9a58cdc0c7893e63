// velkora-motor: runs one copy request, or one list of file pairs, with the
// engine alone, and prints the result as one JSON object on standard output.
// Exit status: 0 when every file went through, 1 when some failed, conflicts
// were left undecided or the run was cancelled (Ctrl+C, a closed terminal),
// 2 for arguments it cannot use.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "motor/controle.h"
#include "motor/executar.h"
#include "motor/limpeza.h"
#include "motor/tipos.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"
#include "motor/win/win.h"

namespace {

using motor::Opcoes;

// Printed on standard output for a help request, and on standard error below the message when the
// arguments cannot be used, so standard output then stays empty.
constexpr std::string_view USO =
    "uso: velkora-motor [opções] ORIGEM... DESTINO\n"
    "     velkora-motor [opções] --pares ARQUIVO   (uma linha \"origem<TAB>destino\" por par)\n"
    "\n"
    "  --modo copiar|mover|sincronizar\n"
    "  --se-ja-existir perguntar|substituir|substituirSeMaisNovo|pular|manterAmbos\n"
    "  --algoritmo xxh3|blake3|sha256|nenhum\n"
    "  --paralelos N  --bloco BYTES  --limite-velocidade BYTES  --tamanho-maximo BYTES\n"
    "  --ignorar PADRÃO (repetível)\n"
    "  --manter-datas  --ignorar-ocultos  --copiar-pastas-vazias  --seguir-links\n"
    "  --copiar-permissoes  --reler-do-disco  --repetir-divergencia  --com-cache  --discreto\n"
    "  --ajuda, --help, -h   mostra este texto\n"
    "\n"
    "saída: 0 quando todos os arquivos passaram; 1 quando algum falhou, ficaram conflitos\n"
    "sem decisão ou a cópia foi cancelada; 2 para argumentos que não servem.\n";

// Serves both as the longest wait of the watcher thread between two looks at its stop flag and as
// the pace of the progress line, about ten redraws a second.
constexpr auto INTERVALO_PROGRESSO = std::chrono::milliseconds(100);

// What the command line asks for. After ler_argumentos accepts it, either `pares` is set and
// `caminhos` is empty, or `caminhos` holds at least two non-empty entries, the last one being the
// destination. With `ajuda` set, none of this has been checked.
struct Argumentos {
    Opcoes opcoes;
    std::vector<std::string> caminhos;
    std::optional<std::string> pares;
    bool ajuda = false;
};

// Not derived from std::exception: only the handler around the argument reading in main catches
// it, which is what turns it into exit status 2 instead of 1.
struct ErroArgumentos {
    std::string mensagem;
};

using motor::NomeValor;

// Options without a value, each tied to the member it turns on. A new row is enough for
// ler_argumentos to accept a switch, but USO has to be extended by hand.
constexpr NomeValor<bool Opcoes::*> CHAVES[] = {
    {"--manter-datas", &Opcoes::manterDatas},
    {"--ignorar-ocultos", &Opcoes::ignorarOcultos},
    {"--copiar-pastas-vazias", &Opcoes::copiarPastasVazias},
    {"--seguir-links", &Opcoes::seguirLinks},
    {"--copiar-permissoes", &Opcoes::copiarPermissoes},
    {"--reler-do-disco", &Opcoes::relerDoDisco},
    {"--repetir-divergencia", &Opcoes::repetirDivergencia},
    {"--discreto", &Opcoes::discreto},
};

// Options whose value goes through numero. The members are optional, so an option left out can be
// told from one given as 0.
constexpr NomeValor<std::optional<std::uint64_t> Opcoes::*> NUMEROS[] = {
    {"--paralelos", &Opcoes::paralelos},
    {"--bloco", &Opcoes::bloco},
    {"--limite-velocidade", &Opcoes::limiteVelocidade},
    {"--tamanho-maximo", &Opcoes::tamanhoMaximo},
};

// Looks `texto` up in a name table and answers its value. When nothing matches, the names accepted
// are collected from the same table, so the message follows the table when a name is added.
template <class E, std::size_t N>
E escolher(const NomeValor<E> (&tabela)[N], std::string_view opcao, std::string_view texto) {
    if (const auto valor = motor::valor_do_nome(tabela, texto)) return *valor;
    std::string validos;
    for (const auto& entrada : tabela) {
        if (!validos.empty()) validos += ", ";
        validos += entrada.nome;
    }
    throw ErroArgumentos{"valor inválido para " + std::string(opcao) + ": \"" + std::string(texto) +
                         "\" (aceitos: " + validos + ")"};
}

// Accepts decimal digits alone. from_chars takes no sign for an unsigned type, no leading space
// and no prefix, and reports overflow through `erro`; comparing `fim` with the end of the text
// refuses trailing characters, so "64k", which stops after "64", is an error rather than 64.
std::uint64_t numero(std::string_view opcao, std::string_view texto) {
    std::uint64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) {
        throw ErroArgumentos{"valor inválido para " + std::string(opcao) + ": \"" +
                             std::string(texto) + "\" (um número inteiro de 0 a " +
                             std::to_string(UINT64_MAX) + ")"};
    }
    return valor;
}

// Walks the arguments once, from left to right, then checks the combination. Options and paths may
// be mixed in any order, and paths keep the order in which they were given, since the last one
// becomes the destination.
Argumentos ler_argumentos(const std::vector<std::string>& argv) {
    Argumentos args;
    Opcoes& o = args.opcoes;
    bool so_caminhos = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view arg = argv[i];
        // Apart from -h, an argument counts as an option only when it begins with two dashes, so
        // "-" and "-x" are paths. After a bare "--" everything is a path, which is how a name such
        // as "--fotos" can be given.
        if (so_caminhos || (arg != "-h" && (arg.size() < 2 || arg.substr(0, 2) != "--"))) {
            args.caminhos.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            so_caminhos = true;
            continue;
        }
        if (arg == "--ajuda" || arg == "--help" || arg == "-h") {
            args.ajuda = true;
            continue;
        }
        if (arg == "--com-cache") {
            o.limite_sem_cache = motor::SEM_LIMITE_CACHE;
            continue;
        }
        bool achou = false;
        for (const auto& [nome, campo] : CHAVES) {
            if (arg == nome) {
                o.*campo = true;
                achou = true;
            }
        }
        if (achou) continue;

        // From here on every option takes a value, so the switches have to be matched before this
        // point.
        if (i + 1 >= argv.size()) {
            throw ErroArgumentos{"a opção " + std::string(arg) + " precisa de um valor"};
        }
        // The next argument is consumed whatever it looks like: in "--ignorar --help" the pattern
        // is "--help" and no help is shown.
        const std::string_view valor = argv[++i];
        for (const auto& [nome, campo] : NUMEROS) {
            if (arg == nome) {
                o.*campo = numero(arg, valor);
                achou = true;
            }
        }
        if (achou) continue;
        if (arg == "--modo") {
            o.modo = escolher(motor::NOMES_MODO, arg, valor);
        } else if (arg == "--se-ja-existir") {
            o.seJaExistir = escolher(motor::NOMES_SE_JA_EXISTIR, arg, valor);
        } else if (arg == "--algoritmo") {
            o.algoritmo = escolher(motor::NOMES_ALGORITMO, arg, valor);
        } else if (arg == "--ignorar") {
            // Repeated patterns add up, whereas repeating any other option that takes a value
            // keeps the last one.
            o.ignorarPadroes.emplace_back(valor);
        } else if (arg == "--pares") {
            args.pares = std::string(valor);
        } else {
            throw ErroArgumentos{"opção desconhecida: " + std::string(arg)};
        }
    }
    // Help needs no paths, so it leaves before the checks below. A malformed option met during the
    // walk has already thrown by then, even beside --ajuda.
    if (args.ajuda) return args;
    // The engine takes 0 as one byte a second: a copy that would never end.
    if (o.limiteVelocidade == 0) {
        throw ErroArgumentos{
            "valor inválido para --limite-velocidade: \"0\" (bytes por segundo, "
            "um número inteiro de 1 a " +
            std::to_string(UINT64_MAX) + ")"};
    }
    if (args.pares && !args.caminhos.empty()) {
        throw ErroArgumentos{"--pares não aceita origens nem destino na linha de comando"};
    }
    if (!args.pares && args.caminhos.size() < 2) {
        throw ErroArgumentos{"faltam a origem e o destino"};
    }
    // An empty path names nothing: copying it would quietly do nothing.
    for (std::size_t i = 0; i < args.caminhos.size(); ++i) {
        if (args.caminhos[i].empty()) {
            throw ErroArgumentos{i + 1 == args.caminhos.size() ? "o destino está vazio"
                                                               : "uma origem está vazia"};
        }
    }
    return args;
}

// One pair a line, "origin<TAB>destination". A file written on Windows may
// end its lines with CR and begin with a byte-order mark; neither is part of
// a path. Anything else odd is refused with its line rather than guessed at.
std::vector<motor::ParCopia> ler_pares(const std::string& arquivo) {
    static constexpr std::string_view BOM = "\xEF\xBB\xBF";
    auto aberto = motor::Arquivo::abrir(arquivo, {.sequencial = true});
    std::string texto;
    std::uint8_t bloco[65536];
    // A failed open leaves `fim` true from the start and the loop is skipped. A read shorter than
    // the block marks the end; a file of exactly 65536 bytes takes a second read, which brings 0
    // bytes and ends the loop.
    for (bool fim = !aberto; !fim;) {
        auto lido = aberto->ler(bloco, sizeof bloco);
        if (!lido) {
            // The read's error takes the place of the open file, so the check after the loop
            // reports a failed open and a failed read alike, and a partly read list is never used.
            aberto = lido.erro();
            break;
        }
        texto.append(reinterpret_cast<const char*>(bloco), *lido);
        fim = *lido < sizeof bloco;
    }
    if (!aberto) {
        throw ErroArgumentos{"não foi possível ler " + arquivo + ": " +
                             motor::mensagem_sistema(aberto.erro())};
    }
    std::istringstream entrada(texto);
    std::vector<motor::ParCopia> pares;
    std::string linha;
    for (std::size_t numero_linha = 1; std::getline(entrada, linha); ++numero_linha) {
        // The mark and the CR go before the test for an empty line, so a line made only of them
        // counts as blank. Blank lines are skipped but still counted, which keeps the number in
        // the message equal to the one an editor shows.
        if (numero_linha == 1 && linha.starts_with(BOM)) linha.erase(0, BOM.size());
        if (linha.ends_with('\r')) linha.pop_back();
        if (linha.empty()) continue;
        const auto tab = linha.find('\t');
        // Exactly one tab with text on both sides is accepted. In "a<TAB>b" the tab is at 1 and
        // the size is 3; "a<TAB>" has size 2, so tab + 1 equals the size and the line is refused.
        if (tab == std::string::npos || tab == 0 || tab + 1 == linha.size() ||
            linha.find('\t', tab + 1) != std::string::npos) {
            throw ErroArgumentos{arquivo + ", linha " + std::to_string(numero_linha) +
                                 ": esperado \"origem<TAB>destino\""};
        }
        pares.push_back({linha.substr(0, tab), linha.substr(tab + 1)});
    }
    return pares;
}

// The leftovers of copies that died (a kill, a crash) in the folders this run
// writes, as the program sweeps them: a copy still running holds the lock of
// its own, which keeps them.
void varrer_destinos(const Argumentos& args, const std::vector<motor::ParCopia>& pares) {
    std::vector<motor::Caminho> pastas;
    for (const auto& par : pares) {
        const auto destino = motor::caminho_longo(par.destino);
        if (!destino) continue;
        const motor::Caminho pasta = motor::pasta_pai(*destino);
        // Many pairs tend to share a folder; the search keeps each one in the list once, so it is
        // swept once.
        if (!pasta.empty() && std::find(pastas.begin(), pastas.end(), pasta) == pastas.end()) {
            pastas.push_back(pasta);
        }
    }
    for (const auto& pasta : pastas)
        motor::varrer_temporarios(pasta, false);
    // With --pares there are no paths on the command line, and calling back() on the empty vector
    // below would be undefined.
    if (args.pares) return;
    const auto destino = motor::caminho_longo(args.caminhos.back());
    if (!destino) return;
    motor::varrer_temporarios(*destino, false);
    // Stops before the last path, the destination. For origin "C:\fotos" and destination
    // "D:\copia", the folder swept is "D:\copia\fotos"; an origin that yields no final name is
    // passed over.
    for (auto origem = args.caminhos.begin(); origem + 1 != args.caminhos.end(); ++origem) {
        const auto longa = motor::caminho_longo(*origem);
        const std::string nome = longa ? motor::nome_final(*longa) : std::string();
        if (!nome.empty()) motor::varrer_temporarios(motor::juntar(*destino, nome), true);
    }
}

// One decimal place in units of 1048576 bytes: 1572864 gives "1.5 MiB".
std::string mib(std::uint64_t bytes) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MiB";
    return s.str();
}

// Redraws one line in place: "\r" goes back to its start and the closing escape sequence erases
// what a longer earlier line left behind. The counters are loaded one by one while the engine may
// be changing them, so the figures need not belong to the same instant.
void mostrar_progresso(const motor::Progresso& p, std::chrono::steady_clock::time_point inicio) {
    const std::uint64_t copiados = p.bytes_copiados.load();
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // The average since `inicio`, not the current speed: 10 MiB after 4 seconds shows 2.5 MiB/s.
    // The test avoids a division by zero when no time has passed.
    const auto taxa =
        segundos > 0 ? static_cast<std::uint64_t>(static_cast<double>(copiados) / segundos) : 0;
    std::string linha = "\r" + std::to_string(p.arquivos_copiados.load()) + "/" +
                        std::to_string(p.arquivos_encontrados.load()) + " arquivos, " +
                        mib(copiados) + " de " + mib(p.bytes_encontrados.load()) + ", " +
                        mib(taxa) + "/s, " + std::to_string(p.erros.load()) + " erros\x1b[K";
    std::fputs(linha.c_str(), stderr);
}

std::int64_t unix_ms(motor::FileTime t) {
    // The subtraction is unsigned and wraps for times before the constant; the cast, made before
    // the division, turns that into a negative number. A time 20000 units below the constant gives
    // -2.
    return static_cast<std::int64_t>(t - 116444736000000000ull) / 10000;
}

// Builds the object printed on standard output. ordered_json keeps the keys in the order they are
// assigned here.
nlohmann::ordered_json em_json(const motor::Resultado& r) {
    using motor::caminho_exibicao;
    using nlohmann::ordered_json;
    ordered_json j;
    j["arquivosCopiados"] = r.arquivos_copiados;
    j["bytesCopiados"] = r.bytes_copiados;
    j["verificados"] = r.verificados;
    j["renomeados"] = r.renomeados;
    j["cancelada"] = r.cancelada;
    j["duracaoMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(r.duracao).count();
    // Each list is created as an array before its loop, so an empty one prints as [] instead of
    // null.
    j["substituidos"] = ordered_json::array();
    for (const auto& c : r.substituidos)
        j["substituidos"].push_back(caminho_exibicao(c));
    j["pulados"] = ordered_json::array();
    for (const auto& p : r.pulados) {
        // Indexed by the numeric value of `motivo`, so the names must follow the order of that
        // enumeration, and a new reason needs its name here or the index runs past the array.
        static constexpr const char* MOTIVOS[] = {"identico", "jaExistia", "filtro"};
        j["pulados"].push_back({{"caminho", caminho_exibicao(p.caminho)},
                                {"motivo", MOTIVOS[static_cast<int>(p.motivo)]}});
    }
    j["conflitos"] = ordered_json::array();
    for (const auto& c : r.conflitos) {
        j["conflitos"].push_back({{"origem", caminho_exibicao(c.origem)},
                                  {"destino", caminho_exibicao(c.destino)},
                                  {"tamanhoOrigem", c.tamanho_origem},
                                  {"tamanhoDestino", c.tamanho_destino},
                                  {"escritaOrigem", unix_ms(c.escrita_origem)},
                                  {"escritaDestino", unix_ms(c.escrita_destino)}});
    }
    j["erros"] = ordered_json::array();
    for (const auto& e : r.erros) {
        ordered_json erro;
        erro["caminho"] = caminho_exibicao(e.caminho);
        // A default-constructed value is null, so the key is present even for an error without a
        // destination.
        erro["destino"] = e.destino ? ordered_json(caminho_exibicao(*e.destino)) : ordered_json();
        erro["mensagem"] = e.mensagem;
        j["erros"].push_back(std::move(erro));
    }
    return j;
}

}  // namespace

int main(int argc, char** argv) {
    Argumentos args;
    std::vector<motor::ParCopia> pares;
    try {
        args = ler_argumentos(motor::argumentos_programa(argc, argv));
        if (args.pares) pares = ler_pares(*args.pares);
    } catch (const ErroArgumentos& e) {
        std::cerr << "velkora-motor: " << e.mensagem << "\n\n" << USO;
        return 2;
    }
    if (args.ajuda) {
        std::cout << USO;
        return 0;
    }

    // Ctrl+C, termination and a closed terminal reach only the watcher
    // thread, which cancels the run through its control record, so the
    // engine still cleans up after itself. It is woken at the run's end
    // instead of letting the program wait out the rest of its interval.
    motor::Interrupcoes interrupcoes;

    auto progresso = std::make_shared<motor::Progresso>();
    auto controle = std::make_shared<motor::Controle>();
    const bool terminal = motor::erro_eh_terminal();
    const auto inicio = std::chrono::steady_clock::now();
    // The thread uses `interrupcoes`, `progresso`, `controle` and `inicio` by reference. It is
    // declared after them, so it is destroyed, and thereby joined, before they go.
    std::jthread vigia([&](std::stop_token parar) {
        while (!parar.stop_requested()) {
            if (interrupcoes.aguardar(INTERVALO_PROGRESSO) ==
                motor::Interrupcoes::Aviso::interromper) {
                // Cancelling does not end the loop: the watcher goes on redrawing until
                // parar_vigia, while the engine winds down.
                controle->cancelar();
            }
            if (terminal) mostrar_progresso(*progresso, inicio);
        }
    });
    // A wake-up sent before the watcher waits stays pending for it.
    auto parar_vigia = [&] {
        // The stop is requested before the wake-up, so the woken thread finds it set and leaves
        // its loop. The join makes sure no progress line is drawn in the middle of what main
        // prints afterwards.
        vigia.request_stop();
        interrupcoes.despertar();
        vigia.join();
    };

    varrer_destinos(args, pares);
    motor::Resultado resultado;
    try {
        if (args.pares) {
            resultado = motor::executar_lista(pares, args.opcoes, progresso, controle);
        } else {
            motor::PedidoMotor pedido{args.opcoes, {}, args.caminhos.back()};
            // All paths but the last: {a, b, c} copies a and b into c.
            pedido.origens.assign(args.caminhos.begin(), std::prev(args.caminhos.end()));
            resultado = motor::executar_pedido(pedido, progresso, controle);
        }
    } catch (const std::exception& e) {
        // Ends the redrawing before the message; the line break then moves off the progress line.
        // No JSON is printed on this way out.
        parar_vigia();
        std::cerr << (terminal ? "\n" : "") << "velkora-motor: " << e.what() << "\n";
        return 1;
    }
    parar_vigia();
    if (terminal) {
        // The watcher's last drawing may predate the final counts, so the line is drawn once more
        // with the totals.
        mostrar_progresso(*progresso, inicio);
        std::fputs("\n", stderr);
    }

    // Accented names are written as they are, not escaped. The replace handler puts a substitution
    // character where a string is not valid UTF-8; the default one would throw here, outside the
    // try block, and lose the whole result.
    std::cout << em_json(resultado).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
    // Nobody is there to answer the conflicts: their files were not copied.
    if (!resultado.conflitos.empty()) {
        std::cerr << "velkora-motor: " << resultado.conflitos.size()
                  << " conflitos sem decisão: esses arquivos já existiam no destino e não foram "
                     "copiados (escolha o que fazer com --se-ja-existir)\n";
    }
    return resultado.erros.empty() && resultado.conflitos.empty() && !resultado.cancelada ? 0 : 1;
}
