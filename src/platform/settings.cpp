/*
 * Parses optional settings held as C strings: a number within limits, a flag, or one of a list of
 * words. A null or empty value counts as not set and leaves error alone, while a bad value fills
 * error; both return nullopt, so a caller tells them apart by an error that was empty before the
 * call.
 */
#include "platform/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace viva::platform {

namespace {

// Folds ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The value as it appears in a message: control bytes shown, long values cut.
std::string Shown(std::string_view v) {
  std::string out = "\"";
  for (size_t i = 0; i < v.size() && i < 40; ++i) {
    // Unsigned, or bytes from 0x80 up could be negative and pass for control bytes.
    auto c = static_cast<unsigned char>(v[i]);
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (v.size() > 40) out += "...";
  return out + "\"";
}

std::string Number(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

}  // namespace

std::optional<double> NumberSetting(std::string_view name, const char* value, double least,
                                    double greatest, std::string& error) {
  if (!value || !*value) return std::nullopt;
  std::string_view v = value;
  double d = 0;
  // from_chars: the same in every locale, and the whole value must be the number.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::fixed);
  // The fixed format stops at the e of "1e3", so the end check refuses it. isfinite is needed for
  // "nan", which would pass both range comparisons.
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d < least ||
      d > greatest) {
    error = std::string(name) + "=" + Shown(v) + ": wants a number from " + Number(least) +
            " to " + Number(greatest);
    return std::nullopt;
  }
  return d;
}

std::optional<bool> FlagSetting(std::string_view name, const char* value, std::string& error) {
  if (!value || !*value) return std::nullopt;
  const std::string v = Lower(value);
  if (v == "1" || v == "yes" || v == "true" || v == "on") return true;
  if (v == "0" || v == "no" || v == "false" || v == "off") return false;
  error = std::string(name) + "=" + Shown(value) + ": wants 1 or 0 (yes/no, true/false, on/off)";
  return std::nullopt;
}

// Returns the index of the match within choices. Only the value is lowered, so choices must be
// given in lower case.
std::optional<size_t> ChoiceSetting(std::string_view name, const char* value,
                                    std::initializer_list<std::string_view> choices,
                                    std::string& error) {
  if (!value || !*value) return std::nullopt;
  const std::string v = Lower(value);
  std::string wanted;
  size_t i = 0;
  for (std::string_view c : choices) {
    if (v == c) return i;
    wanted += (i++ ? " or " : "") + std::string(c);
  }
  error = std::string(name) + "=" + Shown(value) + ": wants " + wanted;
  return std::nullopt;
}

}  // namespace viva::platform
