// SPDX-License-Identifier: GPL-3.0-or-later
// The script language of viva-headless: one input event a line.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "backends/headless/headless.h"
#include "base/cp866.h"
#include "machine/platform.h"

namespace viva::platform {

namespace {

// Reads a script file and turns its text into the ScriptEvents that the headless machine plays.
// ParseScript splits each line into words, picks the command by its lower-cased first word and
// pushes the events it stands for: three for a click, one a character for type. They gather in a
// local list that reaches the caller only when the whole text has parsed, so a bad line leaves the
// caller's list as it was. File size, line length and number of events are each bounded.
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// Reads a decimal or 0x number with an optional minus, so "-0x10" gives -16. out is written only
// on success.
bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
  int base = 10;
  std::string_view v = s;
  bool negative = false;
  if (!v.empty() && v[0] == '-') {
    negative = true;
    v.remove_prefix(1);
  }
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  if (v.empty()) return false;
  int64_t n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
  // from_chars stops quietly at the first foreign character, so p must have reached the end:
  // "12px" is refused. A number too large for 64 bits shows in ec.
  if (ec != std::errc() || p != v.data() + v.size()) return false;
  if (negative) n = -n;
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// Takes a name in any case or the bit mask itself: "3" presses left and right together.
bool ParseButton(const std::string& s, uint16_t& out) {
  std::string l;
  for (char c : s) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l == "left") out = 1;
  else if (l == "right") out = 2;
  else if (l == "middle") out = 4;
  else {
    int64_t n;
    if (!ParseInt(s, 1, 7, n)) return false;
    out = static_cast<uint16_t>(n);
  }
  return true;
}

// Names of snapshots and dumps become file names: keep them plain.
bool ValidName(const std::string& s) {
  // A slash is not among the characters allowed and a leading dot rules out "..", so a name cannot
  // lead out of the frames folder.
  if (s.empty() || s.size() > 100 || s[0] == '.') return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      return false;
  return true;
}

// A line as a message quotes it: its start only, control bytes made visible.
std::string Excerpt(std::string_view line) { return viva::Excerpt(line, 60); }

}  // namespace

// Bytes past the second are dropped, as bytes_ has room for two.
KeyBytes::KeyBytes(const std::vector<uint8_t>& bytes)
    : size_(static_cast<uint8_t>(std::min<size_t>(bytes.size(), 2))) {
  std::copy_n(bytes.begin(), size_, bytes_);
}

// A null pointer stands for the empty name, so events without one allocate nothing.
ScriptName::ScriptName(const std::string& name)
    : name_(name.empty() ? nullptr : std::make_unique<const std::string>(name)) {}

const std::string& ScriptName::Str() const {
  // Str returns a reference, so the empty case needs a string that outlives the call.
  static const std::string empty;
  return name_ ? *name_ : empty;
}

// On success the events are added after those already in out.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  if (text.size() > kMaxScriptBytes) {
    error = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
    return false;
  }
  std::string raw;
  int lineNo = 0;
  std::vector<ScriptEvent> events;
  // Grown as usual, but never past the bound and one line more.
  auto push = [&events](const ScriptEvent& ev) {
    // Once doubling would reach the bound, the final size is reserved in one step: a full 1048576
    // goes to 2097152 + 4096 = 2101248. The count is checked before each line and a line gives
    // fewer events than it has bytes, so the list cannot outgrow that.
    if (events.size() == events.capacity() && events.capacity() * 2 >= kMaxScriptEvents)
      events.reserve(kMaxScriptEvents + kMaxScriptLine);
    events.push_back(ev);
  };
  for (size_t pos = 0; pos < text.size();) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    ++lineNo;
    // Checked before the line is copied or split, so that a huge line costs nothing more.
    if (eol - pos > kMaxScriptLine) {
      error = "script line " + std::to_string(lineNo) + ": longer than " +
              std::to_string(kMaxScriptLine) + " bytes: " +
              Excerpt(std::string_view(text).substr(pos, kMaxScriptLine));
      return false;
    }
    raw.assign(text, pos, eol - pos);
    pos = eol + 1;
    // Lets scripts with CR LF line ends through.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Returns false so that a caller can report and leave in one statement. The reason is cut
    // short as well, since it may quote a word of the script.
    auto fail = [&](const std::string& what) {
      error = "script line " + std::to_string(lineNo) + ": " + Excerpt(what) + ": " + Excerpt(raw);
      return false;
    };
    // One line past the bound settles the matter; the check after the loop reports it.
    if (events.size() > kMaxScriptEvents) break;
    auto all = Tokens(raw);
    if (all.empty() || all[0][0] == '#') continue;
    std::string cmd;
    for (char c : all[0]) cmd += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    ScriptEvent ev{};
    ev.line = lineNo;

    if (cmd == "type") {
      // The text is the rest of the line as written, spaces included.
      size_t at = raw.find_first_not_of(" \t");
      // Steps over the four letters of the command. Only one separator follows, so "type  a" with
      // two spaces types a space and then a.
      at += 4;
      if (at < raw.size()) ++at;  // the one separator
      std::string_view body = at < raw.size() ? std::string_view(raw).substr(at) : "";
      if (body.empty()) return fail("type needs a text");
      for (size_t i = 0; i < body.size();) {
        char32_t c = NextCodePoint(body, i);
        auto bytes = TextKeyBytes(c);
        // U+FFFD is Unicode's replacement character, the usual mark for text that could not be
        // decoded, so it is refused rather than typed.
        if (!bytes || c == 0xFFFD) return fail("a character with no key");
        ScriptEvent k{};
        k.kind = ScriptEvent::Kind::Key;
        k.bytes = *bytes;
        k.line = lineNo;
        push(k);
      }
      continue;
    }

    // Elsewhere a word beginning with '#' starts a comment (a key named "#" excepted).
    std::vector<std::string> t;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i][0] == '#' && !(i == 1 && cmd == "key")) break;
      t.push_back(all[i]);
    }
    // t holds at least the command, as lines starting with '#' were skipped above, so the
    // subtraction cannot wrap.
    auto args = [&](size_t lo, size_t hi) { return t.size() - 1 >= lo && t.size() - 1 <= hi; };

    if (cmd == "key") {
      if (!args(1, 1)) return fail("key needs one key name");
      auto bytes = KeyBytesByName(t[1]);
      if (!bytes) return fail("unknown key \"" + t[1] + "\"");
      ev.kind = ScriptEvent::Kind::Key;
      ev.bytes = *bytes;
      push(ev);
    } else if (cmd == "byte") {
      if (!args(1, 64)) return fail("byte needs one or more values 0..255");
      std::vector<uint8_t> bytes;
      for (size_t i = 1; i < t.size(); ++i) {
        int64_t n;
        if (!ParseInt(t[i], 0, 255, n)) return fail("not a byte \"" + t[i] + "\"");
        bytes.push_back(static_cast<uint8_t>(n));
      }
      // A 0 and the byte after it are one extended key; every other byte is a key.
      for (size_t i = 0; i < bytes.size(); ++i) {
        ScriptEvent k = ev;
        k.kind = ScriptEvent::Kind::Key;
        // "byte 0 72 13" gives two events, {0, 72} and {13}. A 0 with nothing after it becomes a
        // key of one byte.
        if (bytes[i] == 0 && i + 1 < bytes.size()) {
          k.bytes = std::vector<uint8_t>{0, bytes[i + 1]};
          ++i;
        } else {
          k.bytes = std::vector<uint8_t>{bytes[i]};
        }
        push(k);
      }
    } else if (cmd == "move" || cmd == "click") {
      if (cmd == "move" ? !args(2, 2) : !args(2, 3))
        return fail(cmd == "move" ? "move needs X Y" : "click needs X Y [left|right|middle]");
      int64_t x, y;
      // The range is that of int16_t, so the casts below lose nothing.
      if (!ParseInt(t[1], -32768, 32767, x) || !ParseInt(t[2], -32768, 32767, y))
        return fail("not a position");
      ev.kind = ScriptEvent::Kind::Move;
      ev.x = static_cast<int16_t>(x);
      ev.y = static_cast<int16_t>(y);
      push(ev);
      // Move, press and release stay separate events because the machine holds each back until the
      // program has polled; merged, the press could go unseen. Down and Up ignore the position
      // they copy.
      if (cmd == "click") {
        uint16_t b = 1;
        // Without a fourth word b stays 1, the left button.
        if (t.size() == 4 && !ParseButton(t[3], b)) return fail("unknown button \"" + t[3] + "\"");
        ScriptEvent d = ev;
        d.kind = ScriptEvent::Kind::Down;
        d.button = b;
        push(d);
        d.kind = ScriptEvent::Kind::Up;
        push(d);
      }
    } else if (cmd == "down" || cmd == "up") {
      if (!args(1, 1) || !ParseButton(t[1], ev.button))
        return fail(cmd + " needs a button: left, right or middle");
      ev.kind = cmd == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up;
      push(ev);
    } else if (cmd == "wait") {
      int64_t ms;
      if (!args(1, 1) || !ParseInt(t[1], 0, int64_t{1} << 40, ms))
        return fail("wait needs a number of milliseconds");
      // The machine adds a wait to the due time of the event after it, so waits in a row add up.
      ev.kind = ScriptEvent::Kind::Wait;
      ev.ms = ms;
      push(ev);
    } else if (cmd == "snap" || cmd == "snapall" || cmd == "state") {
      if (!args(1, 1) || !ValidName(t[1]))
        return fail(cmd + " needs a plain name (letters, digits, _ - .)");
      ev.kind = cmd == "snap"      ? ScriptEvent::Kind::Snap
                : cmd == "snapall" ? ScriptEvent::Kind::SnapAll
                                   : ScriptEvent::Kind::State;
      ev.name = t[1];
      push(ev);
    } else if (cmd == "close") {
      if (!args(0, 0)) return fail("close takes nothing more");
      ev.kind = ScriptEvent::Kind::Close;
      push(ev);
    } else {
      return fail("unknown command \"" + all[0] + "\"");
    }
  }
  // Catches both the early break and a last line that crossed the bound.
  if (events.size() > kMaxScriptEvents) {
    error = "the script holds more than " + std::to_string(kMaxScriptEvents) +
            " events (keys typed, clicks, waits)";
    return false;
  }
  // Moving spares a copy of what may be two million events in the usual case of an empty list.
  if (out.empty()) {
    out = std::move(events);
  } else {
    out.insert(out.end(), events.begin(), events.end());
  }
  return true;
}

// On failure text may hold the part read so far.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  auto failed = [&](const std::string& why) {
    error = "cannot read the script " + path + ": " + why;
    return false;
  };
  // A pipe may wait for its writer, but never past a signal: it is read without blocking,
  // waiting in poll, which a signal interrupts.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed(std::strerror(errno));
  // Closes the descriptor on every way out below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return failed("it is a folder");
  const bool plain = S_ISREG(st.st_mode);
  // A regular file has no writer to wait for, so it goes back to blocking reads and skips poll.
  if (plain) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Read in pieces, up to one byte past the bound: a device or a pipe may never end.
  text.clear();
  char buf[65536];
  // Text may run past the bound by up to one buffer; the check after the loop turns that into an
  // error.
  while (text.size() <= kMaxScriptBytes) {
    if (QuitPending()) return failed("stopped while waiting for its writer");
    if (!plain) {
      pollfd p{fd, POLLIN, 0};
      // The 100 ms limit brings the loop back to the quit check even when nothing arrives.
      if (::poll(&p, 1, 100) <= 0) continue;  // a signal, or nothing yet
    }
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // poll can report a descriptor ready and read still find nothing, so EAGAIN means another
    // turn, not a failure.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return failed(std::strerror(errno));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  if (text.size() > kMaxScriptBytes)
    return failed("it is longer than " + std::to_string(kMaxScriptBytes) + " bytes");
  return true;
}

}  // namespace viva::platform
