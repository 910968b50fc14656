// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard BIOS's buffer and the bytes it gives for each key.
#include "machine/keys.h"

#include <array>
#include <cctype>

#include "base/cp866.h"

namespace viva::platform {

// --- buffer --------------------------------------------------------------------------

bool KeyBuffer::Push(const std::vector<uint8_t>& bytes) {
  // A key is refused whole, so a two-byte key never goes in half. The limit counts entries of
  // keyLengths_, not bytes: 32 extended keys fill the buffer with 64 bytes.
  if (bytes.empty() || bytes.size() > 2 || keyLengths_.size() >= kCapacity) return false;
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  keyLengths_.push_back(bytes.size());
  keys_ = keyLengths_.size();
  return true;
}

uint8_t KeyBuffer::Pop() {
  // The 0 for an empty buffer looks the same as the first byte of an extended key, so a caller has
  // to ask Empty() first to tell them apart.
  if (bytes_.empty()) return 0;
  uint8_t b = bytes_.front();
  bytes_.erase(bytes_.begin());
  // The front length counts down by one for each byte read, and its entry goes at zero: a length
  // of 2 becomes 1 on the first Pop and is erased on the second, so a half-read key still holds
  // its slot.
  if (!keyLengths_.empty() && --keyLengths_.front() == 0) keyLengths_.erase(keyLengths_.begin());
  keys_ = keyLengths_.size();
  return b;
}

// --- key tables ----------------------------------------------------------------------

namespace {

// The leading 0 tells the reader that the next byte is a scan code and not a character.
std::vector<uint8_t> Ext(uint8_t scan) { return {0, scan}; }

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr std::array<uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Russian letters on the keys of the standard layout, as Latin key caps.
struct CyrKey {
  char32_t upper;
  char key;
};
constexpr CyrKey kCyrKeys[] = {
    {U'Й', 'Q'}, {U'Ц', 'W'}, {U'У', 'E'}, {U'К', 'R'}, {U'Е', 'T'}, {U'Н', 'Y'},
    {U'Г', 'U'}, {U'Ш', 'I'}, {U'Щ', 'O'}, {U'З', 'P'}, {U'Ф', 'A'}, {U'Ы', 'S'},
    {U'В', 'D'}, {U'А', 'F'}, {U'П', 'G'}, {U'Р', 'H'}, {U'О', 'J'}, {U'Л', 'K'},
    {U'Д', 'L'}, {U'Я', 'Z'}, {U'Ч', 'X'}, {U'С', 'C'}, {U'М', 'V'}, {U'И', 'B'},
    {U'Т', 'N'}, {U'Ь', 'M'},
};

char LatinKeyOfCyrillic(char32_t c) {
  // In Unicode а..я lie exactly 0x20 above А..Я, so one subtraction gives the table's case. Ё, Х,
  // Ъ, Ж, Э, Б and Ю have no row, in either case, and give 0.
  if (c >= U'а' && c <= U'я') c -= 0x20;
  for (const auto& k : kCyrKeys)
    if (k.upper == c) return k.key;
  return 0;
}

// Plain, Shift, Ctrl and Alt scan codes of the extended keys (0: no such key).
struct ExtCodes {
  uint8_t plain, shift, ctrl, alt;
};

// Enter, Esc, Backspace and Tab must not come here: they have no case and would fall through to
// the function-key arithmetic with a negative offset. NamedKeyBytes answers them first.
ExtCodes CodesOf(KeyName k) {
  switch (k) {
    case KeyName::Up: return {72, 72, 141, 152};
    case KeyName::Down: return {80, 80, 145, 160};
    case KeyName::Left: return {75, 75, 115, 155};
    case KeyName::Right: return {77, 77, 116, 157};
    case KeyName::Home: return {71, 71, 119, 151};
    case KeyName::End: return {79, 79, 117, 159};
    case KeyName::PageUp: return {73, 73, 132, 153};
    case KeyName::PageDown: return {81, 81, 118, 161};
    case KeyName::Insert: return {82, 82, 146, 162};
    case KeyName::Delete: return {83, 83, 147, 163};
    case KeyName::F11: return {133, 135, 137, 139};
    case KeyName::F12: return {134, 136, 138, 140};
    default: break;
  }
  // This relies on F1 to F10 standing in order in KeyName. F3 gives f = 2, hence 61, 86, 96 and
  // 106. F11 and F12 need their own cases because their codes do not continue these runs.
  int f = static_cast<int>(k) - static_cast<int>(KeyName::F1);  // F1..F10
  return {static_cast<uint8_t>(59 + f), static_cast<uint8_t>(84 + f),
          static_cast<uint8_t>(94 + f), static_cast<uint8_t>(104 + f)};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool StripPrefix(std::string_view& s, std::string_view prefix) {
  // The name must be longer than the prefix, so "Alt-" alone is left as it is and a stripped name
  // is never empty.
  if (s.size() > prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix)) {
    s.remove_prefix(prefix.size());
    return true;
  }
  return false;
}

struct NamedKey {
  const char* name;
  KeyName key;
};
constexpr NamedKey kNames[] = {
    {"Enter", KeyName::Enter},     {"Return", KeyName::Enter},  {"Esc", KeyName::Esc},
    {"Escape", KeyName::Esc},      {"Backspace", KeyName::Backspace},
    {"Tab", KeyName::Tab},         {"Up", KeyName::Up},         {"Down", KeyName::Down},
    {"Left", KeyName::Left},       {"Right", KeyName::Right},   {"Home", KeyName::Home},
    {"End", KeyName::End},         {"PgUp", KeyName::PageUp},   {"PageUp", KeyName::PageUp},
    {"PgDn", KeyName::PageDown},   {"PageDown", KeyName::PageDown},
    {"Ins", KeyName::Insert},      {"Insert", KeyName::Insert}, {"Del", KeyName::Delete},
    {"Delete", KeyName::Delete},   {"F1", KeyName::F1},         {"F2", KeyName::F2},
    {"F3", KeyName::F3},           {"F4", KeyName::F4},         {"F5", KeyName::F5},
    {"F6", KeyName::F6},           {"F7", KeyName::F7},         {"F8", KeyName::F8},
    {"F9", KeyName::F9},           {"F10", KeyName::F10},       {"F11", KeyName::F11},
    {"F12", KeyName::F12},
};

// The single character a name stands for, when it is exactly one UTF-8 character.
std::optional<char32_t> SingleCharacter(std::string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  char32_t c = NextCodePoint(s, i);
  // If i stops short of the end, more characters follow. U+FFFD is the replacement character for
  // undecodable text, so it is not accepted as a key.
  if (i != s.size() || c == 0xFFFD) return std::nullopt;
  return c;
}

}  // namespace

std::vector<uint8_t> NamedKeyBytes(KeyName key, bool shift, bool ctrl, bool alt) {
  switch (key) {
    case KeyName::Enter:
      if (alt) return Ext(28);
      return {static_cast<uint8_t>(ctrl ? 10 : 13)};
    case KeyName::Esc:
      if (alt) return Ext(1);
      return {27};
    case KeyName::Backspace:
      if (alt) return Ext(14);
      return {static_cast<uint8_t>(ctrl ? 127 : 8)};
    case KeyName::Tab:
      if (alt) return Ext(165);
      if (ctrl) return Ext(148);
      if (shift) return Ext(15);
      return {9};
    default:
      break;
  }
  ExtCodes c = CodesOf(key);
  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Alt+F1 gives {0,
  // 104}.
  return Ext(alt ? c.alt : ctrl ? c.ctrl : shift ? c.shift : c.plain);
}

std::optional<std::vector<uint8_t>> AltKeyBytes(char letterOrDigit) {
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letterOrDigit)));
  if (c >= 'A' && c <= 'Z') return Ext(kLetterScan[c - 'A']);
  // The codes follow the digit row, where 0 comes after 9: '1' gives 120, '9' gives 128 and '0'
  // gives 129.
  if (c >= '1' && c <= '9') return Ext(static_cast<uint8_t>(120 + (c - '1')));
  if (c == '0') return Ext(129);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> CtrlKeyBytes(char letter) {
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // Some letters share a byte with a named key: Ctrl-H gives 8 like Backspace, Ctrl-I 9 like Tab
  // and Ctrl-M 13 like Enter.
  if (c >= 'A' && c <= 'Z') return std::vector<uint8_t>{static_cast<uint8_t>(c - 'A' + 1)};
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> TextKeyBytes(char32_t codePoint) {
  if (codePoint == 0) return std::nullopt;
  int b = UnicodeToCp866(codePoint);
  // A zero byte is refused along with a failed conversion, since 0 in the key stream announces a
  // scan code.
  if (b <= 0) return std::nullopt;
  return std::vector<uint8_t>{static_cast<uint8_t>(b)};
}

std::optional<std::vector<uint8_t>> KeyBytesByName(std::string_view name) {
  // A lone character is settled here, even when it has no CP866 byte, and is not tried as a name.
  if (auto c = SingleCharacter(name)) return TextKeyBytes(*c);
  if (EqualsIgnoringCase(name, "Space")) return std::vector<uint8_t>{' '};

  bool shift = false, ctrl = false, alt = false;
  std::string_view rest = name;
  // Prefixes come off in any order until a pass removes none: "Ctrl-Alt-F1" sets both flags and
  // leaves "F1".
  for (bool more = true; more;) {
    more = false;
    if (StripPrefix(rest, "Alt-") || StripPrefix(rest, "Alt+")) alt = more = true;
    else if (StripPrefix(rest, "Ctrl-") || StripPrefix(rest, "Ctrl+")) ctrl = more = true;
    else if (StripPrefix(rest, "Shift-") || StripPrefix(rest, "Shift+")) shift = more = true;
  }
  for (const auto& n : kNames)
    if (EqualsIgnoringCase(rest, n.name)) return NamedKeyBytes(n.key, shift, ctrl, alt);

  auto c = SingleCharacter(rest);
  if (!c || rest.size() == name.size()) return std::nullopt;
  // A Cyrillic letter stands for the Latin key it shares, so "Alt-Ы" becomes 'S' and gives {0,
  // 31}.
  char latin = *c < 0x80 ? static_cast<char>(*c) : LatinKeyOfCyrillic(*c);
  if (!latin) return std::nullopt;
  if (alt) return AltKeyBytes(latin);
  if (ctrl) return CtrlKeyBytes(latin);
  return std::nullopt;  // Shift with a character: type the character itself
}

}  // namespace viva::platform
