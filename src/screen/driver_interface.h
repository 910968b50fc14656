// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the display driver: loading it, and one wrapper a command.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "base/pstring.h"

namespace viva {

// Loads egac16.bin: a file of 128-byte records, n whole records read into (n + 1) x 128
// bytes at the first 16-byte boundary (all checked). False when the memory can't be had
// ("ERROR.  No room for driver." is then printed and nothing is read).
bool LoadDriver();
// LoadDriver, DrvInit(mode, 0), DrvCharSize(14, 1). False when the driver could not be
// loaded; no command has been sent then.
bool DriverStart(uint16_t mode);
// DrvInit(0), then text mode 3.
void DriverStop();
bool DriverLoaded();

void DriverCall(const driver::CommandBlock& cmd, const driver::ParamBlock& params);

void DrvInit(uint16_t mode, uint16_t p1);
void DrvSetColor(int16_t colour);
void DrvMoveTo(int16_t x, int16_t y);
void DrvLineTo(int16_t x, int16_t y);
// count points (x, y) in xs/ys; the caller repeats the first point last.
void DrvFillPolygon(int count, const int16_t* xy);  // xy: x0, y0, x1, y1, ...
void DrvFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A line from (x1, y1) to (x2, y2): DrvMoveTo, then DrvLineTo.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrvBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrvTextBackground(int16_t p0, int16_t colour);
void DrvText(std::string_view cp866);
template <int N> void DrvText(const PString<N>& s) { DrvText(s.view()); }
// bytes: how many bytes lie at pixels (0: as many as width x height needs); no more are read.
void DrvPutImage(int16_t width, int16_t height, int16_t mode, const uint8_t* pixels,
                 size_t bytes = 0);
void DrvCopyRect(int16_t sx, int16_t sy, int16_t tx, int16_t ty, int16_t width,
                 int16_t height, int16_t mode);
void DrvSetOrigin(int16_t row);
void DrvCharSize(int16_t p0, int16_t p1);
void DrvPointerHide();                    // DrvPointer p0 = 1
void DrvPointerShow(int16_t x, int16_t y); // DrvPointer p0 = 0, x, y
// The pointer as these wrappers last had the driver draw it: on view or not, and where.
// A fresh load of the driver starts with it off.
struct PointerOnView {
  bool shown = false;
  int16_t x = 0, y = 0;
};
PointerOnView DrvPointerState();

// Tests: records every DriverCall instead of (or as well as) sending it.
// The words of one command (p0.., for 9 the pairs, for 17 the bytes), held in place so
// that a record is plain data, cheap to copy into the log.
struct DriverWords {
  uint16_t n = 0;
  uint16_t w[512] = {};

  DriverWords() = default;
  DriverWords(std::initializer_list<uint16_t> words) {
    for (uint16_t x : words) push_back(x);
  }
  void push_back(uint16_t x) {
    if (n < 512) w[n++] = x;
  }
  size_t size() const { return n; }
  bool empty() const { return n == 0; }
  uint16_t operator[](size_t i) const { return w[i]; }
  uint16_t& operator[](size_t i) { return w[i]; }
  uint16_t back() const { return w[n - 1]; }
  const uint16_t* begin() const { return w; }
  const uint16_t* end() const { return w + n; }
  friend bool operator==(const DriverWords& a, const DriverWords& b) {
    return a.n == b.n && std::equal(a.begin(), a.end(), b.begin());
  }
};
struct DriverRecord {
  uint16_t command;
  DriverWords words;
};
void SetDriverRecorder(std::vector<DriverRecord>* sink);  // nullptr stops
void UnloadDriverForTests();

}  // namespace viva
