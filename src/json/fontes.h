// The two sources of `Fonte`: JSON text, read as it stands, and a parsed value.
#pragma once

#include <variant>

#include "json/leitura.h"

namespace vjson {

class LeitorTexto final : public Fonte {
  public:
    explicit LeitorTexto(std::string_view texto) : s_(texto) {}

    Falha ler_bool(bool& v) override;
    Falha ler_u64(std::uint64_t& v) override;
    Falha ler_i64(std::int64_t& v) override;
    Falha ler_f64(double& v) override;
    Falha ler_string(std::string& v) override;
    Falha ler_nulo(bool& era_nulo) override;
    Falha ler_lista(const Leitura& elemento) override;
    Falha ler_mapa(const std::function<Falha(std::string chave, Fonte&)>& membro) override;
    Falha ler_estrutura(std::string_view nome, std::span<const Campo> campos) override;
    Falha ler_valor(Documento& v) override;
    Falha ignorar() override;

    // Only white space may follow the value.
    Falha fim();
    // An error made without a place takes the reader's current one.
    Erro situar(Erro e) const;

  private:
    using Numero = std::variant<std::uint64_t, std::int64_t, double>;

    std::optional<unsigned char> espiar() const;
    unsigned char espiar_ou_nulo() const;
    std::optional<unsigned char> pular_espacos();
    Posicao posicao_de(std::size_t indice) const;
    // At the reader's place, or one byte further (the byte it looked at).
    Erro erro(std::string_view mensagem) const;
    Erro erro_espiado(std::string_view mensagem) const;

    Falha identificador(std::string_view resto);
    Falha numero(bool positivo, Numero& n);
    Falha numero_depois(bool positivo, std::size_t inicio, bool zero, Numero& n);
    Falha fracao(bool positivo, std::size_t inicio, bool zero, Numero& n);
    Falha expoente(bool positivo, std::size_t inicio, bool zero, Numero& n);
    Falha flutuante(bool positivo, std::size_t inicio, Numero& n);
    Falha numero_lido(Numero& n);
    Falha ler_str(std::string& saida);
    Falha escape(std::string& saida);
    Falha escape_unicode(std::string& saida);
    Falha hex4(std::uint16_t& n);
    Falha ignorar_str();
    Falha ignorar_numero();
    // The type error for whatever stands here, read as far as needed to name it.
    Erro tipo_invalido(std::string_view esperado);

    Falha entrar();
    Falha proximo_elemento(bool& primeiro, bool& tem);
    Falha fim_lista();
    Falha proxima_chave(bool& primeiro, bool& tem, std::string& chave);
    Falha dois_pontos();
    Falha fim_objeto();
    Falha campos_lista(std::string_view nome, std::span<const Campo> campos);
    Falha campos_objeto(std::span<const Campo> campos);

    std::string_view s_;
    std::size_t i_ = 0;
    int profundidade_livre_ = 128;
};

class LeitorValor final : public Fonte {
  public:
    explicit LeitorValor(const Valor& valor) : v_(valor) {}

    Falha ler_bool(bool& v) override;
    Falha ler_u64(std::uint64_t& v) override;
    Falha ler_i64(std::int64_t& v) override;
    Falha ler_f64(double& v) override;
    Falha ler_string(std::string& v) override;
    Falha ler_nulo(bool& era_nulo) override;
    Falha ler_lista(const Leitura& elemento) override;
    Falha ler_mapa(const std::function<Falha(std::string chave, Fonte&)>& membro) override;
    Falha ler_estrutura(std::string_view nome, std::span<const Campo> campos) override;
    Falha ler_valor(Documento& v) override;
    Falha ignorar() override;

  private:
    Erro tipo_invalido(std::string_view esperado) const;

    const Valor& v_;
};

}  // namespace vjson
