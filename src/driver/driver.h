// SPDX-License-Identifier: GPL-3.0-or-later
// The display driver: the program loads its file (egac16.bin) into memory and calls its
// entry with a command block and a parameter block. It draws on the adapter's memory
// (machine/video.h) in the 16 EGA colours.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace viva::driver {

enum Command : uint16_t {
  kDrvInit = 0,
  kDrvSetColor = 5,
  kDrvMoveTo = 6,
  kDrvLineTo = 7,
  kDrvFillPolygon = 9,
  kDrvFrame = 10,
  kDrvBar = 11,
  kDrvTextBackground = 16,
  kDrvText = 17,
  kDrvPutImage = 22,
  kDrvCopyRect = 23,
  kDrvSetOrigin = 28,
  kDrvCharSize = 33,
  kDrvPointer = 36,
};

// The command: one word; for 9 and 17 a second word, the count of items.
struct CommandBlock {
  uint16_t command = 0;
  uint16_t count = 0;
};

// Words p0, p1, ... (room for 256); for command 9 the (x, y) pairs as words, for
// command 17 the CP866 bytes. For command 22, p3:p4 is a far address; here the address
// itself travels in `image` (p3 and p4 are 0).
struct ParamBlock {
  union {
    uint16_t w[256];
    uint8_t b[512];
  };
  const uint8_t* image = nullptr;
  size_t imageBytes = 0;  // bytes readable at `image`; 0: as many as the picture needs
  ParamBlock() : w{} {}
};

// How many parameter words a command carries (traces and recorders show these): for 9
// the 2 x count pair words, for 17 the count of bytes; for 36 one word or three.
int ParamWords(const CommandBlock& cmd, const ParamBlock& p);

// The entry of the driver loaded at `image` (size bytes of the loaded file).
// A damaged driver file ends the program with the runtime error report (code 11).
// Behaviour the callers may count on besides the commands' own:
//  - parameters are signed 16-bit; everything clips to x 0..639, rows 0..818;
//  - DrvLineTo, DrvFrame and polygon outlines share one line rule whose pixels do not
//    depend on the direction; a filled polygon includes its outline;
//  - DrvText moves the current position 8 pixels right for each character;
//  - DrvPointer's (x, y) is a point of the screen on view: the pointer is drawn
//    `origin` rows down the surface (at origin 0, at (x, y) itself), hot spot on it;
//  - DrvInit 1 clears the surface (colour 0, origin 0) when the driver is not already
//    started; colour 15 on ground 0, position (0, 0).
void Entry(const uint8_t* image, size_t size, const CommandBlock& cmd, const ParamBlock& p);

// The pointer on view moved to the point (x, y) of the screen, as a mouse driver moves
// its pointer whatever the program is doing; the back ends call it (through
// platform::MovePointer) where time passes. A hidden pointer stays hidden, and one that
// was drawn over stays where it is. No trace line: the program did not ask for it.
void FollowPointer(int x, int y);

// The name of a command as traces show it ("DrvBar").
const char* CommandName(uint16_t command);

// Primitives for the stroked-text layer: the same line rule as DrvLineTo, clipped to
// the surface rows clipTop..clipBottom and x 0..639.
void DrawLine(int x1, int y1, int x2, int y2, uint8_t colour, int clipTop, int clipBottom);

// --- the driver file ----------------------------------------------------------------
// egac16.bin: our own format, documented in driver/resource.cpp. It holds the 8 x 14
// CP866 text font and the pointer.
struct Resource {
  uint8_t font[256][14] = {};      // rows top to bottom, bit 7 the leftmost pixel
  int pointerWidth = 0, pointerHeight = 0, hotX = 0, hotY = 0;
  std::vector<uint8_t> pointer;    // per pixel: 0 transparent, else colour index + 1
};
// Parses a loaded driver image; false and a reason when it is damaged.
bool ParseResource(const uint8_t* image, size_t size, Resource& out, std::string& error);
std::vector<uint8_t> BuildResource(const Resource& res);

// Drops the driver's state (its parsed image, colours, position, pointer): every load of
// the driver starts from it.
void Reset();

}  // namespace viva::driver
