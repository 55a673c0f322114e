// Result<T>: a value or an English error text. Command bodies and helpers return these; nothing
// throws across the command boundary.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace veska::core {

struct Error {
  std::string message;
};

// Returns an Error rather than a Result, so the same call converts to whatever Result<T> the
// enclosing function returns.
inline Error fail(std::string message) {
  return Error{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}      // NOLINT(implicit)
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(implicit)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Check ok() first: on a failed result the std::get behind this throws std::bad_variant_access,
  // as error() does on a successful one.
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return std::get<1>(v_).message; }
  // Moves the error out without its T, so a failed Result<A> can be passed on from a function
  // returning Result<B>.
  Error take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // A default-constructed Status is a success, which is what `return {};` relies on.
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}  // NOLINT(implicit)

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }
  Error take_error() && { return Error{std::move(error_)}; }

 private:
  std::string error_;
  // Kept apart from the text so that a failure with an empty message still counts as a failure.
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace veska::core

// Propagate a failed Result from the current function: VESKA_TRY(auto x, expr); or
// VESKA_TRY_STATUS(expr);
#define VESKA_CONCAT_INNER(a, b) a##b
// The extra level lets __LINE__ expand to its number before ## pastes it.
#define VESKA_CONCAT(a, b) VESKA_CONCAT_INNER(a, b)
// Expands to several statements so that decl lands in the caller's scope; it therefore cannot be
// the body of an if without braces, and two uses on one line of the same scope would clash over
// the temporary's name.
#define VESKA_TRY(decl, expr)                                          \
  auto VESKA_CONCAT(veska_try_, __LINE__) = (expr);                    \
  if (!VESKA_CONCAT(veska_try_, __LINE__).ok())                        \
    return std::move(VESKA_CONCAT(veska_try_, __LINE__)).take_error(); \
  decl = std::move(VESKA_CONCAT(veska_try_, __LINE__)).value()
// Declares nothing for the caller, so the do/while can wrap it into a single statement with a
// fixed variable name.
#define VESKA_TRY_STATUS(expr)                                                     \
  do {                                                                             \
    auto veska_try_status_ = (expr);                                               \
    if (!veska_try_status_.ok()) return std::move(veska_try_status_).take_error(); \
  } while (0)
