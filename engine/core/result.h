#pragma once
// What every reader of outside input (the store, dates, options, scripts, the names file, the
// sound list) returns: its value, or one line that says what is wrong and where (file, row or
// line, field). A reader never throws past itself; the caller decides what a failure means.
// An action that has no value to give (a file written, a command run) returns Result<void>.
// The names are std::expected's (C++23), which can take its place once the compilers have it.
#include <optional>
#include <string>
#include <utility>

namespace eng {

// The failing side: `return eng::Failure{"row 13: field 'malay' is empty"};`
struct Failure {
  std::string reason;
};

template <class T>
class [[nodiscard]] Result {
 public:
  // Implicit both ways, so that a reader says `return value;` or `return Failure{...};`.
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : reason_(std::move(failure.reason)) {}

  [[nodiscard]] bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  // The value of a result that has one (std::bad_optional_access otherwise).
  [[nodiscard]] const T& value() const& { return value_.value(); }
  [[nodiscard]] T& value() & { return value_.value(); }
  [[nodiscard]] T&& value() && { return std::move(value_).value(); }
  [[nodiscard]] const T& operator*() const& { return value(); }
  [[nodiscard]] T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }
  [[nodiscard]] T value_or(T fallback) const& {
    return has_value() ? *value_ : std::move(fallback);
  }
  // Why it failed; empty when it has a value.
  [[nodiscard]] const std::string& error() const { return reason_; }
  // Equal to a value when it holds that value, as std::optional and std::expected compare.
  friend bool operator==(const Result& r, const T& v) { return r.has_value() && *r.value_ == v; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

// Done, or why not: `return {};` on success, `return Failure{...};` otherwise.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

  [[nodiscard]] bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  // Why it failed; empty when it succeeded.
  [[nodiscard]] const std::string& error() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace eng
