// SPDX-License-Identifier: GPL-3.0-or-later
// Length-prefixed CP866 strings, laid out as the game's own strings are:
// s[0] is the length, s[1..N] the characters, so indexing is 1-based.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace viva {

template <int N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  std::array<uint8_t, N + 1> b{};

  constexpr PString() = default;
  // From raw CP866 bytes; longer input is cut to N.
  constexpr PString(std::string_view bytes) { Assign(bytes); }
  template <int M>
  constexpr PString(const PString<M>& o) { Assign(o.view()); }

  constexpr void Assign(std::string_view bytes) {
    int n = static_cast<int>(bytes.size()) < N ? static_cast<int>(bytes.size()) : N;
    b[0] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) b[i + 1] = static_cast<uint8_t>(bytes[i]);
  }
  template <int M>
  constexpr PString& operator=(const PString<M>& o) { Assign(o.view()); return *this; }

  constexpr int length() const { return b[0]; }
  constexpr bool empty() const { return b[0] == 0; }
  // 1-based; s[0] is the length byte.
  constexpr uint8_t& operator[](int i) { return b[i]; }
  constexpr uint8_t operator[](int i) const { return b[i]; }
  // Sets the length; characters beyond the old length keep whatever they held.
  constexpr void SetLength(int n) { b[0] = static_cast<uint8_t>(n < 0 ? 0 : (n > N ? N : n)); }

  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(b.data() + 1), b[0]);
  }
  std::string str() const { return std::string(view()); }
  // Characters from..to (1-based, inclusive), clipped to the string.
  PString<N> Sub(int from, int to) const {
    PString<N> r;
    if (from < 1) from = 1;
    if (to > length()) to = length();
    if (to >= from) r.Assign(view().substr(from - 1, to - from + 1));
    return r;
  }

  template <int M>
  constexpr bool operator==(const PString<M>& o) const { return view() == o.view(); }
};

using String255 = PString<255>;

}  // namespace viva
