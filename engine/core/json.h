/*
 * Holds one value of six kinds in a variant, whose first alternative stands for null. Lookups can
 * be chained without checks, since a missing member yields null and null reads as an empty object.
 * Copies of an array or object share its contents, which the class hands out only as const.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// A small JSON value: enough for the driver's output lines and for tests to read them back.
class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;  // keeps insertion order

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<double>(i)) {}
  // Numbers are kept as doubles, so integers beyond 2^53 may be rounded: 9007199254740993 becomes
  // 9007199254740992.
  Json(std::int64_t i) : v_(static_cast<double>(i)) {}
  Json(double d) : v_(d) {}
  Json(float f) : v_(static_cast<double>(f)) {}
  // Without this overload a string literal would convert to bool and be stored as true.
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Json(Object o) : v_(std::make_shared<Object>(std::move(o))) {}

  [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  [[nodiscard]] bool isString() const { return std::holds_alternative<std::string>(v_); }
  [[nodiscard]] bool isNumber() const { return std::holds_alternative<double>(v_); }
  [[nodiscard]] bool isObject() const {
    return std::holds_alternative<std::shared_ptr<Object>>(v_);
  }
  [[nodiscard]] bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v_); }
  [[nodiscard]] const std::string& str() const;
  [[nodiscard]] double num() const;
  [[nodiscard]] bool boolean() const;
  [[nodiscard]] const Array& arr() const;
  [[nodiscard]] const Object& obj() const;
  // Member lookup on objects; a null value when absent.
  [[nodiscard]] const Json& operator[](const std::string& key) const;

  [[nodiscard]] std::string dump() const;

 private:
  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      v_;
};

// Returns the escaped text without surrounding quotes; the caller adds them.
std::string JsonEscape(const std::string& s);

}  // namespace eng
