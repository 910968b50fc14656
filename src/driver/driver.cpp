// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated display driver: decodes the command blocks and draws on the adapter's
// memory. Its state (colour, position, the pointer and what lies under it) lives here
// for the whole run, as it would in the resident driver.
#include "driver/driver.h"

#include <algorithm>
#include <string>

#include "driver/raster.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "machine/video.h"

namespace viva::driver {
namespace {

constexpr int kMaxPairs = 128;   // the parameter block holds 256 words
constexpr int kMaxText = 512;    // ... or 512 bytes

// Holds what is needed to take the pointer off again. x and y are the point asked for, before
// clipping; x0, y0, w and h are the clipped block, and `under` holds its w * h pixels row by row.
// All of it counts only while `drawn` is true.
struct Pointer {
  bool drawn = false;
  int x = 0, y = 0, origin = 0;      // where it was shown: the point on view, the origin
  int x0 = 0, y0 = 0, w = 0, h = 0;  // the saved block on the surface
  std::vector<uint8_t> under;
};

struct State {
  const uint8_t* image = nullptr;  // the image `res` was parsed from
  size_t size = 0;
  bool parsed = false;
  Resource res;
  bool started = false;
  uint8_t colour = 15;
  uint8_t background = 0;
  int x = 0, y = 0;
  Pointer pointer;
};

// The one driver state, made on the first call and shared by all functions here.
State& S() {
  static State s;
  return s;
}

// Parameter words are signed: 0xFFFF is -1, so coordinates may lie left of or above the surface.
int16_t P(const ParamBlock& p, int i) { return static_cast<int16_t>(p.w[i]); }

// Parses into a local Resource first, so the state takes over only an image that parsed whole.
void Validate(const uint8_t* image, size_t size) {
  State& s = S();
  std::string why;
  Resource res;
  if (!ParseResource(image, size, res, why))
    platform::RuntimeError(platform::kInvalidFormat, "load driver", "egac16.bin", why);
  s.res = std::move(res);
  s.image = image;
  s.size = size;
  s.parsed = true;
}

// Text is shown as one quoted string, other commands as signed numbers. The polygon's point count
// goes first because it travels in the command block, not among the parameters.
void Trace(const CommandBlock& cmd, const ParamBlock& p) {
  std::string line = CommandName(cmd.command);
  if (cmd.command == kDrvText) {
    int n = std::min<int>(cmd.count, kMaxText);
    std::string text(reinterpret_cast<const char*>(p.b), static_cast<size_t>(n));
    line += " " + QuotedUtf8(text);
  } else {
    if (cmd.command == kDrvFillPolygon) line += " " + std::to_string(cmd.count);
    int n = ParamWords(cmd, p);
    for (int i = 0; i < n; ++i) line += " " + std::to_string(P(p, i));
  }
  platform::TraceLine(line);
}

// Puts the saved pixels back, including over anything drawn on that block since. Does nothing when
// no pointer is drawn, so it may be called twice.
void HidePointer(platform::VideoMemory& v) {
  Pointer& ptr = S().pointer;
  if (!ptr.drawn) return;
  for (int r = 0; r < ptr.h; ++r)
    std::copy_n(ptr.under.data() + r * ptr.w, ptr.w, v.Row(ptr.y0 + r) + ptr.x0);
  ptr.drawn = false;
}

// (x, y) is a point of the screen on view: the pointer lands origin rows down.
void ShowPointer(platform::VideoMemory& v, int x, int y) {
  State& s = S();
  // The old pointer must go first, or its own pixels would be saved as background where the two
  // blocks overlap.
  HidePointer(v);
  const Resource& res = s.res;
  // left and top are the unclipped corner and may be negative. With x = 0 and hotX = 3, left is -3
  // and x0 is 0, so drawing starts at source column 3.
  int left = x - res.hotX, top = y + v.origin - res.hotY;
  int x0 = std::max(left, 0), x1 = std::min(left + res.pointerWidth, raster::kWidth);
  int y0 = std::max(top, 0), y1 = std::min(top + res.pointerHeight, raster::kRows);
  // Wholly off the surface: the old pointer is already gone and `drawn` stays false.
  if (x0 >= x1 || y0 >= y1) return;
  Pointer& ptr = s.pointer;
  ptr.x0 = x0;
  ptr.y0 = y0;
  ptr.w = x1 - x0;
  ptr.h = y1 - y0;
  ptr.x = x;
  ptr.y = y;
  ptr.origin = v.origin;
  ptr.under.resize(static_cast<size_t>(ptr.w * ptr.h));
  for (int yy = y0; yy < y1; ++yy) {
    uint8_t* row = v.Row(yy);
    std::copy_n(row + x0, ptr.w, ptr.under.data() + (yy - y0) * ptr.w);
    const uint8_t* src = res.pointer.data() + (yy - top) * res.pointerWidth;
    for (int xx = x0; xx < x1; ++xx) {
      uint8_t c = src[xx - left];
      // Colour indexes are stored one higher to leave 0 for transparent: 1 draws colour 0, 16
      // draws colour 15.
      if (c != 0) row[xx] = static_cast<uint8_t>(c - 1);
    }
  }
  ptr.drawn = true;
}

// The pointer drawn is still all there: nothing was drawn over it and the screen did
// not scroll under it since.
bool PointerIntact(const platform::VideoMemory& v) {
  const State& s = S();
  const Pointer& ptr = s.pointer;
  if (v.origin != ptr.origin) return false;
  const Resource& res = s.res;
  // The same unclipped corner that ShowPointer used, rebuilt from the saved point, so that source
  // pixels line up with the clipped block.
  const int left = ptr.x - res.hotX, top = ptr.y + ptr.origin - res.hotY;
  for (int yy = ptr.y0; yy < ptr.y0 + ptr.h; ++yy) {
    const uint8_t* row = v.Row(yy);
    const uint8_t* src = res.pointer.data() + (yy - top) * res.pointerWidth;
    const uint8_t* under = ptr.under.data() + (yy - ptr.y0) * ptr.w;
    for (int xx = ptr.x0; xx < ptr.x0 + ptr.w; ++xx) {
      const uint8_t c = src[xx - left];
      // Transparent pixels are compared with the saved background, so drawing that shows through
      // the pointer's gaps counts as well.
      if (row[xx] != (c != 0 ? c - 1 : under[xx - ptr.x0])) return false;
    }
  }
  return true;
}

}  // namespace

void FollowPointer(int x, int y) {
  State& s = S();
  platform::VideoMemory& v = platform::Video();
  if (!s.started || !s.pointer.drawn || (x == s.pointer.x && y == s.pointer.y)) return;
  // Drawn over, it is the program's to tidy: moving it would bring back what lay under
  // it before.
  if (!PointerIntact(v)) return;
  ShowPointer(v, x, y);
  v.Touch();
}

const char* CommandName(uint16_t command) {
  switch (command) {
    case kDrvInit: return "DrvInit";
    case kDrvSetColor: return "DrvSetColor";
    case kDrvMoveTo: return "DrvMoveTo";
    case kDrvLineTo: return "DrvLineTo";
    case kDrvFillPolygon: return "DrvFillPolygon";
    case kDrvFrame: return "DrvFrame";
    case kDrvBar: return "DrvBar";
    case kDrvTextBackground: return "DrvTextBackground";
    case kDrvText: return "DrvText";
    case kDrvPutImage: return "DrvPutImage";
    case kDrvCopyRect: return "DrvCopyRect";
    case kDrvSetOrigin: return "DrvSetOrigin";
    case kDrvCharSize: return "DrvCharSize";
    case kDrvPointer: return "DrvPointer";
    default: return "DrvUnknown";
  }
}

// The limits match the parameter block, so a larger count never leads a trace past its end.
// DrvPointer carries three words to show (0, x, y) and one otherwise.
int ParamWords(const CommandBlock& cmd, const ParamBlock& p) {
  switch (cmd.command) {
    case kDrvSetColor: return 1;
    case kDrvInit: case kDrvMoveTo: case kDrvLineTo: case kDrvTextBackground:
    case kDrvSetOrigin: case kDrvCharSize:
      return 2;
    case kDrvPutImage: return 3;
    case kDrvFrame: case kDrvBar: return 4;
    case kDrvCopyRect: return 7;
    case kDrvFillPolygon: return 2 * std::min<int>(cmd.count, kMaxPairs);
    case kDrvText: return std::min<int>(cmd.count, kMaxText);
    case kDrvPointer: return p.w[0] == 0 ? 3 : 1;
    default: return 0;
  }
}

void Entry(const uint8_t* image, size_t size, const CommandBlock& cmd, const ParamBlock& p) {
  State& s = S();
  // The image is parsed again on every DrvInit and whenever its address or size differs from the
  // last one; other calls reuse the parsed font and pointer.
  if (cmd.command == kDrvInit || !s.parsed || s.image != image || s.size != size)
    Validate(image, size);
  if (platform::Tracing()) Trace(cmd, p);

  platform::VideoMemory& v = platform::Video();
  // A case that breaks goes on to v.Touch() at the end; one that returns, as for a colour or
  // position change, skips it.
  switch (cmd.command) {
    case kDrvInit:
      if (p.w[0] != 0) {
        v.graphics = true;
        // A repeated DrvInit on a started driver keeps the picture, colours and position. After
        // DrvInit 0 the next start clears them.
        if (!s.started) {
          v.Clear();
          s.pointer = {};
          s.colour = 15;
          s.background = 0;
          s.x = s.y = 0;
        }
        s.started = true;
        platform::SetPointerMover(&FollowPointer);
      } else {
        s.started = false;
      }
      return;
    case kDrvSetColor:
      s.colour = static_cast<uint8_t>(p.w[0] & 15);
      return;
    case kDrvMoveTo:
      s.x = P(p, 0);
      s.y = P(p, 1);
      return;
    case kDrvLineTo:
      raster::Line(v, s.x, s.y, P(p, 0), P(p, 1), s.colour);
      // The end point becomes the current position, so successive DrvLineTo calls draw a connected
      // path.
      s.x = P(p, 0);
      s.y = P(p, 1);
      break;
    case kDrvFillPolygon: {
      // The limit keeps the copy inside xy: a count of 200 is cut to 128 pairs, which fill its 256
      // numbers.
      int n = std::min<int>(cmd.count, kMaxPairs);
      int xy[2 * kMaxPairs];
      for (int i = 0; i < 2 * n; ++i) xy[i] = P(p, i);
      raster::FillPolygon(v, xy, n, s.colour);
      break;
    }
    case kDrvFrame:
      raster::Frame(v, P(p, 0), P(p, 1), P(p, 2), P(p, 3), s.colour);
      break;
    case kDrvBar:
      raster::Bar(v, P(p, 0), P(p, 1), P(p, 2), P(p, 3), s.colour);
      break;
    case kDrvTextBackground:
      s.background = static_cast<uint8_t>(p.w[1] & 15);
      return;
    case kDrvText: {
      int n = std::min<int>(cmd.count, kMaxText);
      for (int i = 0; i < n; ++i) {
        raster::Glyph(v, s.x, s.y, s.res.font[p.b[i]], s.colour, s.background);
        // The cap keeps the position within the signed 16-bit range of the parameters.
        s.x = std::min(s.x + 8, 0x7FFF);
      }
      break;
    }
    case kDrvPutImage: {
      int w = P(p, 0), h = P(p, 1);
      if (w <= 0 || h <= 0) return;
      // Two pixels share a byte, rounded up over the whole picture and not per row: 5 x 3 is 15
      // pixels, (15 + 1) / 2 = 8 bytes.
      size_t need = (static_cast<size_t>(w) * static_cast<size_t>(h) + 1) / 2;
      // A known buffer size limits what is read; 0 means the caller vouches for all `need` bytes.
      size_t bytes = p.imageBytes != 0 ? std::min(p.imageBytes, need) : need;
      raster::PutImage(v, s.x, s.y, w, h, P(p, 2), p.image, bytes);
      break;
    }
    case kDrvCopyRect:
      raster::CopyRect(v, P(p, 0), P(p, 1), P(p, 2), P(p, 3), P(p, 4), P(p, 5));
      break;
    case kDrvSetOrigin:
      // Clamped so that the screen on view stays within the surface. Only the second word is used.
      // A drawn pointer is not moved along, and PointerIntact then reports false until it is shown
      // again.
      v.origin = std::clamp<int>(P(p, 1), 0, platform::kSurfaceRows - platform::kScreenHeight);
      break;
    case kDrvCharSize:
      return;  // 8 x 14 is the only size
    case kDrvPointer:
      if (p.w[0] == 1) {
        HidePointer(v);
      } else if (p.w[0] == 0) {
        ShowPointer(v, P(p, 1), P(p, 2));
      } else {
        return;
      }
      break;
    default:
      return;
  }
  v.Touch();
}

// Draws without going through Entry: the driver's current colour and position stay as they are,
// and no trace line is written.
void DrawLine(int x1, int y1, int x2, int y2, uint8_t colour, int clipTop, int clipBottom) {
  platform::VideoMemory& v = platform::Video();
  raster::Line(v, x1, y1, x2, y2, static_cast<uint8_t>(colour & 15), {clipTop, clipBottom});
  v.Touch();
}

// Forgets a drawn pointer without restoring the pixels under it, and leaves the surface alone. The
// next Entry parses its image again, and FollowPointer does nothing until a DrvInit starts the
// driver.
void Reset() { S() = State{}; }

}  // namespace viva::driver
