/*
 * Reads and writes JSON values. The getters never fail: a value of another kind reads as an empty
 * string, zero, false or an empty container. Dump walks a value recursively and appends to one
 * string, with JsonEscape preparing both texts and object keys.
 */
#include "engine/core/json.h"

#include <cmath>
#include <cstdio>

#include "engine/core/utf8.h"

namespace eng {

namespace {
// The getters return references, so their fallbacks must outlive the call.
const Json kNull;
const std::string kEmpty;
const Json::Array kEmptyArray;
const Json::Object kEmptyObject;

void FormatNumber(double d, std::string& out) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // Whole numbers keep all their digits: 1234567 prints as such, where the format below would give
  // 1.23457e+06.
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    out += buf;
    return;
  }
  char buf[32];
  // Six significant digits, so 3.14159265 is written as 3.14159.
  std::snprintf(buf, sizeof buf, "%.6g", d);
  out += buf;
}

void Dump(const Json& j, std::string& out);
}  // namespace

const std::string& Json::str() const {
  auto* s = std::get_if<std::string>(&v_);
  return s ? *s : kEmpty;
}
double Json::num() const {
  auto* d = std::get_if<double>(&v_);
  return d ? *d : 0.0;
}
bool Json::boolean() const {
  auto* b = std::get_if<bool>(&v_);
  return b ? *b : false;
}
const Json::Array& Json::arr() const {
  auto* a = std::get_if<std::shared_ptr<Array>>(&v_);
  return a ? **a : kEmptyArray;
}
const Json::Object& Json::obj() const {
  auto* o = std::get_if<std::shared_ptr<Object>>(&v_);
  return o ? **o : kEmptyObject;
}
const Json& Json::operator[](const std::string& key) const {
  // A linear search in insertion order: with duplicate keys the first one wins, though dump()
  // writes them all.
  for (const auto& [k, v] : obj())
    if (k == key) return v;
  return kNull;
}

std::string JsonEscape(const std::string& text) {
  // Texts from a hand-edited store or a damaged file may hold any bytes; JSON is UTF-8.
  const std::string s = IsValidUtf8(text) ? text : ToValidUtf8(text);
  std::string out;
  out.reserve(s.size() + 2);
  // Unsigned, because bytes of 0x80 and above could otherwise be negative and pass for control
  // characters below.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

namespace {
void Dump(const Json& j, std::string& out) {
  if (j.isNull()) {
    out += "null";
  } else if (j.isString()) {
    out += '"';
    out += JsonEscape(j.str());
    out += '"';
  } else if (j.isNumber()) {
    FormatNumber(j.num(), out);
  } else if (j.isArray()) {
    out += '[';
    bool first = true;
    for (const auto& e : j.arr()) {
      if (!first) out += ',';
      first = false;
      Dump(e, out);
    }
    out += ']';
  } else if (j.isObject()) {
    out += '{';
    bool first = true;
    for (const auto& [k, v] : j.obj()) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += JsonEscape(k);
      out += "\":";
      Dump(v, out);
    }
    out += '}';
  } else {
    // Only a boolean is left by now.
    out += j.boolean() ? "true" : "false";
  }
}
}  // namespace

std::string Json::dump() const {
  std::string out;
  Dump(*this, out);
  return out;
}

}  // namespace eng
