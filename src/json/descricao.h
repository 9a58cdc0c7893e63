// The reader's wording: how a value met is named in a type error, and the
// record-level messages. Shared by the text and the value readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vjson::descricao {

// Kinds expected, as the messages name them.
inline constexpr std::string_view BOOLEANO = "a boolean";
inline constexpr std::string_view STRING = "a string";
inline constexpr std::string_view SEQUENCIA = "a sequence";
inline constexpr std::string_view MAPA = "a map";
inline constexpr std::string_view U64 = "u64";
inline constexpr std::string_view I64 = "i64";
inline constexpr std::string_view F64 = "f64";

inline const std::string NULO = "null";
inline const std::string LISTA = "sequence";
inline const std::string OBJETO = "map";
std::string booleano(bool v);
std::string inteiro(std::uint64_t v);
std::string inteiro(std::int64_t v);
std::string flutuante(double v);
std::string string(std::string_view v);

std::string tipo_invalido(std::string_view achado, std::string_view esperado);
std::string valor_invalido(std::string_view achado, std::string_view esperado);
std::string tamanho_invalido(std::size_t n, std::string_view esperado);
std::string campo_ausente(std::string_view chave);
std::string campo_duplicado(std::string_view chave);
std::string estrutura(std::string_view nome);
std::string estrutura_com(std::string_view nome, std::size_t campos);
inline constexpr std::string_view MENOS_ELEMENTOS = "fewer elements in array";

// Shortest decimal digits of a finite double: value = digitos × 10^expoente.
struct Decimal {
    std::string digitos;
    int expoente;
    bool negativo;
};
Decimal decimal_mais_curto(double v);

}  // namespace vjson::descricao
