/*
 * Lets a function return a plain value or make_error(...) directly through implicit constructors;
 * callers test ok() before reading value() or error().
 */
#pragma once
// Result of a fallible operation: a value or an error with its display text.
#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

namespace tessaron::prelude {

struct Error {
  std::string message;  // the error's display text
  bool operator==(const Error&) const = default;
};

template <class... Args>
Error make_error(fmt::format_string<Args...> format, Args&&... args) {
  return Error{fmt::format(format, std::forward<Args>(args)...)};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  // Without asserts (NDEBUG), std::get still throws std::bad_variant_access when the Result holds
  // the error.
  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  // Moving the value out leaves index 0, so ok() stays true on a moved-from Result.
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  const Error& error() const { assert(!ok()); return std::get<1>(state_); }

  bool operator==(const Result&) const = default;

 private:
  std::variant<T, Error> state_;
};

// A variant cannot hold void, so success is the absence of the failure flag.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return ok(); }
  void value() const { assert(ok()); }
  const Error& error() const { assert(!ok()); return error_; }

  bool operator==(const Result&) const = default;

 private:
  Error error_;
  // Kept apart from the message, so an Error with empty text still counts as a failure.
  bool failed_ = false;
};

}  // namespace tessaron::prelude
