// The reply of an operation that can fail: its value or its error.
#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace motor {

struct ErroWindows;

// Either a value or an error; Resposta<void, E> is success or an error.
template <class T, class E = ErroWindows>
class [[nodiscard]] Resposta {
  public:
    Resposta(T valor) : v_(std::in_place_index<0>, std::move(valor)) {}
    Resposta(E erro) : v_(std::in_place_index<1>, std::move(erro)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& operator*() { return std::get<0>(v_); }
    const T& operator*() const { return std::get<0>(v_); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    const E& erro() const { return std::get<1>(v_); }

  private:
    std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Resposta<void, E> {
  public:
    Resposta() = default;
    Resposta(E erro) : erro_(std::move(erro)) {}

    bool ok() const { return !erro_.has_value(); }
    explicit operator bool() const { return ok(); }
    const E& erro() const { return *erro_; }

  private:
    std::optional<E> erro_;
};

}  // namespace motor
