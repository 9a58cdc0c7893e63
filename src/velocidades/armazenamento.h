// The last measured speeds of each drive, kept in unidades.json in the data
// folder under the drive's serial text. Nothing ever removes an entry.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "json/leitura.h"

namespace velkora {

struct VelocidadeDto {
    double leitura = 0;   // bytes per second
    double gravacao = 0;  // bytes per second
    std::int64_t quandoMs = 0;
};

// Serial text to result, one entry per serial.
using MapaVelocidades = std::map<std::string, VelocidadeDto>;

// All three keys required, a repeated one refused, others skipped.
vjson::Falha ler(vjson::Fonte& fonte, VelocidadeDto& velocidade);

vjson::Documento velocidade_como_json(const VelocidadeDto& velocidade);
vjson::Documento velocidades_como_json(const MapaVelocidades& mapa);

// The store's text: one object of serial to result, only white space after
// it. None when the text breaks any rule, so one bad value empties the store.
std::optional<MapaVelocidades> ler_velocidades(std::string_view texto);

// The path of unidades.json, the data folder made when missing; none when the
// folder cannot be had (no APPDATA nor home, or it cannot be made).
std::optional<std::string> caminho_velocidades();

// Never fails: a store that cannot be found, read as UTF-8 or parsed is empty.
MapaVelocidades carregar_velocidades();

// Replaces the serial's entry and rewrites the store atomically. A store that
// cannot be read is first set aside (`guardar_a_parte`) and a fresh one begun.
// A failure to write is silent: the result is then not kept.
void registrar_velocidade(const std::string& serie, const VelocidadeDto& velocidade);

}  // namespace velkora
