// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/cp866.h"

namespace viva::platform {

namespace {

// Turns setting text into checked values, and a settings file into a map from name to value and
// origin. SettingValue picks the text for one name, and its result fits the value parameter of the
// three checkers. A checker returns nothing both for an absent value and for a bad one, and writes
// error only for the bad one, so error must be empty before the call to tell them apart.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The value as it appears in a message: control bytes shown, long values cut.
std::string Shown(std::string_view v) { return "\"" + Excerpt(v, 40) + "\""; }

// [-]digits[.digits], the whole value; the same in every locale (no strtod), and read
// here because not every C++ library has from_chars for doubles.
std::optional<double> PlainDecimal(std::string_view v) {
  size_t i = 0;
  const bool negative = i < v.size() && v[i] == '-';
  if (negative) ++i;
  double whole = 0, scale = 1;
  bool digits = false, point = false;
  for (; i < v.size(); ++i) {
    const char c = v[i];
    // A second point fails this test and ends in the rejecting branch, so "1.2.3" is no number.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        // Each digit after the point weighs a tenth of the one before: "2.75" goes 2, then 2 + 7 *
        // 0.1, then 2.7 + 5 * 0.01.
        scale /= 10;
        whole += (c - '0') * scale;
      } else {
        whole = whole * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  // Refuses "", "-" and "."; "5." and ".5" pass, since one digit on either side is enough.
  if (!digits) return std::nullopt;
  return negative ? -whole : whole;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return goes too, so files with CRLF line ends read the same.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string Number(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

}  // namespace

std::optional<double> NumberSetting(std::string_view name, const char* value, double least,
                                    double greatest, std::string& error) {
  if (!value || !*value) return std::nullopt;
  std::string_view v = value;
  std::optional<double> d = PlainDecimal(v);
  // PlainDecimal accepts no word such as inf, but a long enough run of digits overflows to
  // infinity, which is caught here.
  if (!d || !std::isfinite(*d) || *d < least || *d > greatest) {
    error = std::string(name) + "=" + Shown(v) + ": wants a number from " + Number(least) +
            " to " + Number(greatest);
    return std::nullopt;
  }
  return *d;
}

std::optional<bool> FlagSetting(std::string_view name, const char* value, std::string& error) {
  if (!value || !*value) return std::nullopt;
  const std::string v = Lower(value);
  if (v == "1" || v == "yes" || v == "true" || v == "on") return true;
  if (v == "0" || v == "no" || v == "false" || v == "off") return false;
  error = std::string(name) + "=" + Shown(value) + ": wants 1 or 0 (yes/no, true/false, on/off)";
  return std::nullopt;
}

std::optional<size_t> ChoiceSetting(std::string_view name, const char* value,
                                    std::initializer_list<std::string_view> choices,
                                    std::string& error) {
  if (!value || !*value) return std::nullopt;
  const std::string v = Lower(value);
  std::string wanted;
  size_t i = 0;
  for (std::string_view c : choices) {
    // Only the value was lowered, so the choices must be given in lower case to match.
    if (v == c) return i;
    wanted += (i++ ? " or " : "") + std::string(c);
  }
  error = std::string(name) + "=" + Shown(value) + ": wants " + wanted;
  return std::nullopt;
}

SettingsFile ParseSettings(std::string_view text, const std::string& path,
                           std::initializer_list<std::string_view> known) {
  SettingsFile file;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    // A last line without a newline takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before any line is skipped, so blank lines and comments keep the numbers in step
    // with an editor's.
    const std::string origin = path + ":" + std::to_string(++number);
    if (line.empty() || line.front() == '#') continue;
    // The first "=" splits the line, so a value may itself contain one: A=b=c gives b=c.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      file.errors.push_back(origin + ": " + Shown(line) + " is not NAME=VALUE");
      continue;
    }
    const std::string_view name = Trimmed(line.substr(0, eq));
    bool isKnown = false;
    for (std::string_view k : known) isKnown = isKnown || k == name;
    if (!isKnown) {
      file.errors.push_back(origin + ": " + Shown(name) + " is not a setting");
      continue;
    }
    // A repeated name overwrites both fields, even with an empty value, which SettingValue then
    // treats as not set.
    auto& entry = file.entries[std::string(name)];
    entry.value = std::string(Trimmed(line.substr(eq + 1)));
    entry.origin = origin;
  }
  return file;
}

const char* SettingValue(const SettingsFile& file, const char* name, std::string& origin) {
  origin.clear();
  if (const char* env = std::getenv(name); env && *env) return env;
  auto it = file.entries.find(name);
  if (it == file.entries.end() || it->second.value.empty()) return nullptr;
  origin = it->second.origin;
  // The pointer is into the map's own string, so it holds only while file lives and this entry is
  // unchanged.
  return it->second.value.c_str();
}

}  // namespace viva::platform
