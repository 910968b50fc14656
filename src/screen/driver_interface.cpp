// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the display driver and sending it commands: one wrapper a command fills the
// command block and the parameter block and calls the entry.
#include "screen/driver_interface.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "machine/files.h"
#include "machine/platform.h"
#include "machine/video.h"

namespace viva {
namespace {

constexpr size_t kRecordSize = 128;
constexpr const char* kDriverFile = "egac16.bin";

// entry points into block, so the two are replaced together; a null entry means that no driver is
// loaded.
struct Loaded {
  std::unique_ptr<uint8_t[]> block;  // (n + 1) x 128 bytes
  const uint8_t* entry = nullptr;    // the first 16-byte boundary in the block
  size_t size = 0;                   // n x 128
};

Loaded& Driver() {
  static Loaded d;
  return d;
}

// Not owned: the vector must outlive the recording, and null turns recording off.
std::vector<DriverRecord>* g_recorder = nullptr;
PointerOnView g_pointer;

// Packs the words from p.w[0] upwards in the order given. It leaves cmd.count alone, so the
// commands that carry a count fill their own blocks.
void Call(uint16_t command, std::initializer_list<int16_t> words) {
  driver::CommandBlock cmd;
  cmd.command = command;
  driver::ParamBlock p;
  int i = 0;
  for (int16_t w : words) p.w[i++] = static_cast<uint16_t>(w);
  DriverCall(cmd, p);
}

}  // namespace

// Drops the previous driver first, so a failed load leaves none. Only a lack of memory returns
// false; a file that is too short or malformed goes to RuntimeError.
bool LoadDriver() {
  Loaded& d = Driver();
  d = Loaded{};
  driver::Reset();  // a fresh load starts the driver's state afresh
  g_pointer = {};

  platform::DosFile f;
  f.OpenRead(kDriverFile);
  // A partial last record is dropped: 300 bytes make 2 records, so 256 bytes are read into a block
  // of 384.
  uint64_t records = f.Size() / kRecordSize;
  uint64_t bytes = (records + 1) * kRecordSize;
  if (bytes > platform::MaxAvail()) {
    std::fputs("ERROR.  No room for driver.\n", stdout);
    std::fflush(stdout);
    return false;
  }
  if (records == 0)
    platform::RuntimeError(platform::kReadError, "load driver", kDriverFile,
                           "shorter than one record");
  d.block = std::make_unique<uint8_t[]>(static_cast<size_t>(bytes));
  auto addr = reinterpret_cast<uintptr_t>(d.block.get());
  // Skips 0 to 15 bytes, which the extra record has room for. At addr % 16 = 8 it skips 8; at 0
  // the outer % turns 16 into 0.
  uint8_t* entry = d.block.get() + ((16 - addr % 16) % 16);
  size_t size = static_cast<size_t>(records * kRecordSize);
  f.ReadExact(entry, size);
  f.Close();

  // A damaged file is reported here, before any command reaches it.
  driver::Resource res;
  std::string why;
  if (!driver::ParseResource(entry, size, res, why)) {
    d = Loaded{};
    platform::RuntimeError(platform::kInvalidFormat, "load driver", kDriverFile, why);
  }
  // Set only after the parse succeeds, so DriverLoaded and DriverCall never see an image that was
  // refused.
  d.entry = entry;
  d.size = size;
  return true;
}

bool DriverStart(uint16_t mode) {
  if (!LoadDriver()) return false;
  DrvInit(mode, 0);
  DrvCharSize(14, 1);
  return true;
}

// The driver's image stays in memory, so DriverLoaded still answers true afterwards.
void DriverStop() {
  DrvInit(0, 0);
  if (platform::HasBackend()) {
    platform::TextMode();
  } else {
    platform::Video().graphics = false;  // text mode 3, with no machine to show it
  }
}

bool DriverLoaded() { return Driver().entry != nullptr; }

// Every wrapper ends up here. Recording comes before the check for a loaded driver, so a recorder
// receives commands even when there is no driver to run them.
void DriverCall(const driver::CommandBlock& cmd, const driver::ParamBlock& params) {
  if (g_recorder != nullptr) {
    DriverRecord r{cmd.command, {}};
    int n = driver::ParamWords(cmd, params);
    for (int i = 0; i < n; ++i)
      r.words.push_back(cmd.command == driver::kDrvText ? params.b[i] : params.w[i]);
    g_recorder->push_back(r);
  }
  const Loaded& d = Driver();
  if (d.entry != nullptr) driver::Entry(d.entry, d.size, cmd, params);
}

void DrvInit(uint16_t mode, uint16_t p1) {
  Call(driver::kDrvInit, {static_cast<int16_t>(mode), static_cast<int16_t>(p1)});
}
void DrvSetColor(int16_t colour) { Call(driver::kDrvSetColor, {colour}); }
void DrvMoveTo(int16_t x, int16_t y) { Call(driver::kDrvMoveTo, {x, y}); }
void DrvLineTo(int16_t x, int16_t y) { Call(driver::kDrvLineTo, {x, y}); }

// xy holds x, y pairs, so count points take 2 * count words. A negative count becomes 0, and
// points after the 128th are dropped.
void DrvFillPolygon(int count, const int16_t* xy) {
  driver::CommandBlock cmd;
  cmd.command = driver::kDrvFillPolygon;
  int n = count < 0 ? 0 : (count > 128 ? 128 : count);
  cmd.count = static_cast<uint16_t>(n);
  driver::ParamBlock p;
  for (int i = 0; i < 2 * n; ++i) p.w[i] = static_cast<uint16_t>(xy[i]);
  DriverCall(cmd, p);
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrvMoveTo(x1, y1);
  DrvLineTo(x2, y2);
}
void DrvFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Call(driver::kDrvFrame, {x1, y1, x2, y2});
}
void DrvBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Call(driver::kDrvBar, {x1, y1, x2, y2});
}
void DrvTextBackground(int16_t p0, int16_t colour) {
  Call(driver::kDrvTextBackground, {p0, colour});
}

void DrvText(std::string_view cp866) {
  driver::CommandBlock cmd;
  cmd.command = driver::kDrvText;
  // Longer text is cut to its first 512 bytes.
  size_t n = cp866.size() > 512 ? 512 : cp866.size();
  cmd.count = static_cast<uint16_t>(n);
  driver::ParamBlock p;
  std::memcpy(p.b, cp866.data(), n);
  DriverCall(cmd, p);
}

void DrvPutImage(int16_t width, int16_t height, int16_t mode, const uint8_t* pixels,
                 size_t bytes) {
  driver::CommandBlock cmd;
  cmd.command = driver::kDrvPutImage;
  driver::ParamBlock p;
  p.w[0] = static_cast<uint16_t>(width);
  p.w[1] = static_cast<uint16_t>(height);
  p.w[2] = static_cast<uint16_t>(mode);
  // Only the address is stored here, so pixels must stay valid until DriverCall returns.
  p.image = pixels;
  p.imageBytes = bytes;
  DriverCall(cmd, p);
}

void DrvCopyRect(int16_t sx, int16_t sy, int16_t tx, int16_t ty, int16_t width,
                 int16_t height, int16_t mode) {
  Call(driver::kDrvCopyRect, {sx, sy, tx, ty, width, height, mode});
}
void DrvSetOrigin(int16_t row) { Call(driver::kDrvSetOrigin, {0, row}); }
void DrvCharSize(int16_t p0, int16_t p1) { Call(driver::kDrvCharSize, {p0, p1}); }
void DrvPointerHide() {
  Call(driver::kDrvPointer, {1});
  // x and y keep the last shown position; only the flag changes.
  g_pointer.shown = false;
}
void DrvPointerShow(int16_t x, int16_t y) {
  Call(driver::kDrvPointer, {0, x, y});
  // Tracked on this side, so DrvPointerState answers without a driver call, and even with no
  // driver loaded.
  g_pointer = {true, x, y};
}
PointerOnView DrvPointerState() { return g_pointer; }

void SetDriverRecorder(std::vector<DriverRecord>* sink) { g_recorder = sink; }

// Leaves g_recorder as it is; a test that set one must clear it through SetDriverRecorder.
void UnloadDriverForTests() {
  Driver() = Loaded{};
  driver::Reset();
  g_pointer = {};
}

}  // namespace viva
