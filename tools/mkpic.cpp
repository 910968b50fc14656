// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkpic: turns a photograph or drawing into a game picture: 4 bits a pixel in the 16
// EGA colours, one unbroken stream of pixels (high nibble first, rows unpadded), the
// layout DrvPutImage takes. Every step uses plain IEEE arithmetic only (our own log, exp,
// sin), so the same input always gives the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detmath.h"
#include "host/png.h"
#include "machine/video.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wmissing-declarations"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_PNM
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

using namespace viva::tools;

const char* const kUsage = R"(viva-mkpic: converts an image to a 16-colour game picture.

usage: viva-mkpic [options] INPUT OUTPUT

INPUT   a PNG, JPEG, BMP or PNM (PPM/PGM) image, any size.
OUTPUT  NAME.pic: a hidden picture, 305 x 290 pixels (44,225 bytes);
        NAME.pct: a help picture, 300 x 290 pixels (43,500 bytes);
        any other name needs --size.
        4 bits a pixel, EGA palette indices, two pixels a byte, the left pixel in the
        high nibble, rows following each other without padding (so in a row of odd
        width every second row starts in the low nibble of a byte). No header.

The image is cropped to fill the picture without distortion: the crop has the shape the
picture has on a 4:3 screen, where an EGA pixel is 1.37 times as tall as it is wide.
It is then resized in linear light (Lanczos-3, widened to average over the source
pixels when shrinking), optionally adjusted, and reduced to the 16 EGA colours by
serpentine error diffusion (rows alternately left to right and right to left): each
pixel takes the palette colour nearest in CIELAB, and what it misses by is passed on to
its neighbours, carried in CIELAB by default. A colour of the palette stays exactly
that colour. The result depends only on the input and the options: the same bytes
every time, on any machine.

options:
  --size WxH          picture size (default from OUTPUT's extension)
  --center X,Y        centre of the crop as fractions of the image (default 0.5,0.5)
  --zoom Z            1 (default) takes the largest crop that fits; 2 half as wide...
  --pixel-aspect A    height / width of a pixel on screen (default 1.3714 = 480/350);
                      1 for square pixels
  --brightness B      added to every channel, -1..1 (default 0)
  --contrast C        scales around mid-grey (default 1)
  --saturation S      scales colourfulness around each pixel's grey (default 1)
  --gamma G           applied to every channel before the others (default 1; > 1 darkens)
  --dither KIND       fs (Floyd-Steinberg), jjn (Jarvis-Judice-Ninke), sierra (default),
                      none (nearest colour only)
  --space S           where the error is carried: lab (CIELAB, default), srgb, linear
  --strength F        share of the error passed on, 0..1 (default 0.9)
  --preview FILE.png  the result as a palette PNG, W x H
  --frame FILE.png    the result as the game shows it, in its frame (x 309..633, rows
                      14..316 of the screen): the picture's rows 2..H and columns 1..295
                      at x 320, on the frame's light blue
  --help              this text
)";

// --- colour -----------------------------------------------------------------------

double SrgbToLinear(double c) {
  // The curve is a straight line near black and a power above it; the two pieces meet at about
  // 0.04045, the counterpart of 0.0031308 in LinearToSrgb.
  return c <= 0.04045 ? c / 12.92 : DetPow((c + 0.055) / 1.055, 2.4);
}
double LinearToSrgb(double l) {
  // Values outside 0..1 are pinned here, so DetPow is not given a negative base and callers get a
  // result within 0..1.
  if (l <= 0.0) return 0.0;
  if (l >= 1.0) return 1.0;
  return l <= 0.0031308 ? l * 12.92 : 1.055 * DetPow(l, 1.0 / 2.4) - 0.055;
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};
struct Lab {
  double l = 0, a = 0, b = 0;
};

double LabF(double t) {
  constexpr double d = 6.0 / 29.0;
  // The cube root is replaced by a straight line below (6/29)^3, about 0.0089, where its slope
  // would grow without limit. At t = 0 this gives 4/29, which makes the lightness of black 116 *
  // 4/29 - 16 = 0.
  return t > d * d * d ? DetPow(t, 1.0 / 3.0) : t / (3.0 * d * d) + 4.0 / 29.0;
}

Lab LinearToLab(const Rgb& c) {
  // sRGB primaries, D65 white.
  const double x = (0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b) / 0.95047;
  // Each row of the matrix, divided by its white value, sums to about 1. Linear white (1, 1, 1)
  // thus gives x = y = z = 1, so L is 100 and a and b are 0, and greys stay neutral.
  const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
  const double z = (0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b) / 1.08883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// The same 16 colours in three forms. All three arrays are indexed by the EGA colour number, which
// is also the value written to the picture.
struct Palette {
  std::array<Rgb, 16> linear;  // for error diffusion in linear light
  std::array<Rgb, 16> srgb;    // for error diffusion in sRGB
  std::array<Lab, 16> lab;
};

Palette MakePalette() {
  Palette p;
  for (int i = 0; i < 16; ++i) {
    const uint32_t v = viva::platform::kEgaPalette[i];
    const Rgb s{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    p.srgb[i] = s;
    p.linear[i] = {SrgbToLinear(s.r), SrgbToLinear(s.g), SrgbToLinear(s.b)};
    p.lab[i] = LinearToLab(p.linear[i]);
  }
  return p;
}

// Compares squared distances, which order the colours as the distances themselves would. On a tie
// the lower index wins, because only a strictly smaller distance replaces the best so far; this
// keeps the output repeatable.
int Nearest(const Palette& pal, const Lab& c) {
  int best = 0;
  double bestD = 1e300;
  for (int i = 0; i < 16; ++i) {
    const double dl = c.l - pal.lab[i].l, da = c.a - pal.lab[i].a, db = c.b - pal.lab[i].b;
    const double d = dl * dl + da * da + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// --- image ------------------------------------------------------------------------

struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> px;  // linear light
  // Pixels are stored row by row. Neither form of at checks its arguments, so callers must keep x
  // and y inside the image.
  Rgb& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  const Rgb& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

bool LoadImage(const std::string& path, Image& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  // Sources are photographs of a few megapixels; refuse what would not fit in memory.
  if (stbi_info(path.c_str(), &w, &h, &n) && static_cast<int64_t>(w) * h > 64 * 1000 * 1000) {
    // Only the header has been read at this point. The product is taken in 64 bits, since 50,000 x
    // 50,000 would overflow a 32-bit int. If the header cannot be read, the check is passed over
    // and stbi_load reports the reason.
    error = "larger than 64 megapixels (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return false;
  }
  // The final 3 asks for three channels whatever the file holds, so grey images arrive as equal R,
  // G and B, and the loop below can step by 3.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot read";
    return false;
  }
  // An 8-bit sample has only 256 possible values, so the curve is worked out once for each and not
  // for every pixel.
  std::array<double, 256> lut{};
  for (int i = 0; i < 256; ++i) lut[i] = SrgbToLinear(i / 255.0);
  out.w = w;
  out.h = h;
  out.px.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < out.px.size(); ++i)
    out.px[i] = {lut[data[3 * i]], lut[data[3 * i + 1]], lut[data[3 * i + 2]]};
  stbi_image_free(data);
  return true;
}

// The windowed sinc, sinc(x) * sinc(x / 3), zero from 3 outwards. At 0.5 it is 3 * 1 * 0.5 / (pi /
// 2)^2, about 0.608.
double Lanczos3(double x) {
  // The formula would be 0 / 0 here; 1 is its limit.
  if (x == 0.0) return 1.0;
  if (x <= -3.0 || x >= 3.0) return 0.0;
  // The sine of a multiple of pi may come out as a tiny non-zero number. An exact 0 lets MakeTaps
  // drop the sample.
  if (x == std::floor(x)) return 0.0;
  const double px = kPi * x;
  return 3.0 * DetSin(px) * DetSin(px / 3.0) / (px * px);
}

// Weights taking source samples to dstLen outputs that cover the source interval
// [start, start + len); samples past the edges repeat the edge pixel. Output o takes
// samples index[begin[o]] .. index[begin[o + 1] - 1].
struct Taps {
  std::vector<size_t> begin;
  std::vector<int> index;
  std::vector<double> weight;
};

Taps MakeTaps(int srcLen, double start, double len, int dstLen) {
  Taps t;
  const double scale = len / dstLen;        // source pixels per output pixel
  // When shrinking, the kernel widens with the scale so that every source pixel counts; when
  // enlarging, it stays at its normal width. Reducing 1220 pixels to 305 gives scale 4 and support
  // 12: output 0 is centred at 2 and looks at samples -10 to 14.
  const double stretch = std::max(scale, 1.0);
  const double support = 3.0 * stretch;
  for (int o = 0; o < dstLen; ++o) {
    t.begin.push_back(t.index.size());
    const double centre = start + (o + 0.5) * scale;  // in source coordinates
    const int lo = static_cast<int>(std::floor(centre - support));
    const int hi = static_cast<int>(std::ceil(centre + support));
    double sum = 0.0;
    const size_t first = t.weight.size();
    for (int i = lo; i <= hi; ++i) {
      const double v = Lanczos3((i + 0.5 - centre) / stretch);
      // Without scaling and with a whole-number start, every offset is a whole number, so only the
      // pixel itself keeps a weight and the image passes through unchanged.
      if (v == 0.0) continue;
      // Samples beyond an edge keep their own weight but point at the edge pixel, so one index may
      // occur several times for an output.
      t.index.push_back(std::clamp(i, 0, srcLen - 1));
      t.weight.push_back(v);
      sum += v;
    }
    // The sampled kernel does not add up to a fixed total. Dividing by the sum makes the weights
    // of each output add up to 1, so a flat area keeps its brightness.
    for (size_t k = first; k < t.weight.size(); ++k) t.weight[k] /= sum;
  }
  // One entry more than there are outputs, so that begin[o + 1] also works for the last one.
  t.begin.push_back(t.index.size());
  return t;
}

// The filter is separable, so it runs along the rows and then down the columns, which costs far
// fewer products than a two-dimensional kernel. cx0, cy0, cw and ch give the crop in source pixels
// and may be fractions.
Image Resample(const Image& src, double cx0, double cy0, double cw, double ch, int W, int H) {
  const Taps tx = MakeTaps(src.w, cx0, cw, W);
  const Taps ty = MakeTaps(src.h, cy0, ch, H);
  // Rows first, for the source rows the columns will need, at the output width.
  const int rowLo = *std::min_element(ty.index.begin(), ty.index.end());
  const int rowHi = *std::max_element(ty.index.begin(), ty.index.end());
  Image mid;
  mid.w = W;
  // The intermediate image keeps the source's height so that the indices in ty address its rows
  // directly. Rows outside rowLo..rowHi stay black and are not read.
  mid.h = src.h;
  mid.px.assign(static_cast<size_t>(W) * src.h, Rgb{});
  for (int y = rowLo; y <= rowHi; ++y) {
    const Rgb* row = &src.px[static_cast<size_t>(y) * src.w];
    Rgb* outRow = &mid.px[static_cast<size_t>(y) * W];
    for (int x = 0; x < W; ++x) {
      Rgb acc;
      for (size_t k = tx.begin[x]; k < tx.begin[x + 1]; ++k) {
        const Rgb& p = row[tx.index[k]];
        const double w = tx.weight[k];
        acc.r += w * p.r;
        acc.g += w * p.g;
        acc.b += w * p.b;
      }
      outRow[x] = acc;
    }
  }
  Image out;
  out.w = W;
  out.h = H;
  out.px.assign(static_cast<size_t>(W) * H, Rgb{});
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      Rgb acc;
      for (size_t k = ty.begin[y]; k < ty.begin[y + 1]; ++k) {
        const Rgb& p = mid.px[static_cast<size_t>(ty.index[k]) * W + x];
        const double w = ty.weight[k];
        acc.r += w * p.r;
        acc.g += w * p.g;
        acc.b += w * p.b;
      }
      // The kernel has negative lobes, so sharp edges can overshoot the range. Clamping waits
      // until both passes are done, so that no overshoot is cut before the second pass has weighed
      // it.
      out.at(x, y) = {std::clamp(acc.r, 0.0, 1.0), std::clamp(acc.g, 0.0, 1.0),
                      std::clamp(acc.b, 0.0, 1.0)};
    }
  }
  return out;
}

struct Options {
  std::string input, output, preview, frame;
  // A width of 0 means that no size was given; main then takes it from the output's extension.
  int w = 0, h = 0;
  double centerX = 0.5, centerY = 0.5, zoom = 1.0;
  double pixelAspect = 480.0 / 350.0;
  double brightness = 0.0, contrast = 1.0, saturation = 1.0, gamma = 1.0;
  std::string dither = "sierra";
  std::string space = "lab";
  double strength = 0.9;
};

// Brightness, contrast, saturation and gamma, on sRGB values.
void Adjust(Image& img, const Options& o) {
  // With neutral settings the pixels are left alone, which spares them the rounding of a trip to
  // sRGB and back.
  if (o.brightness == 0.0 && o.contrast == 1.0 && o.saturation == 1.0 && o.gamma == 1.0)
    return;
  for (Rgb& p : img.px) {
    double c[3] = {LinearToSrgb(p.r), LinearToSrgb(p.g), LinearToSrgb(p.b)};
    if (o.gamma != 1.0)
      for (double& v : c) v = DetPow(v, o.gamma);
    const double grey = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    for (double& v : c) {
      // Saturation 0 turns all three channels into the pixel's grey, and 1 leaves them alone.
      // Values may leave 0..1 here and are clamped only after the next step.
      v = grey + o.saturation * (v - grey);
      // Brightness is added after contrast, so contrast does not scale it: with contrast 2 and
      // brightness 0.1, 0.6 becomes 0.5 + 0.2 + 0.1 = 0.8.
      v = 0.5 + o.contrast * (v - 0.5) + o.brightness;
      v = std::clamp(v, 0.0, 1.0);
    }
    p = {SrgbToLinear(c[0]), SrgbToLinear(c[1]), SrgbToLinear(c[2])};
  }
}

// One neighbour that receives error: dx counts in the direction of travel, dy counts rows
// downwards, and w is its share over the kernel's divisor. dy must not exceed 2, as Dither keeps
// error for three rows only.
struct Tap {
  int dx, dy, w;
};

// The space the error is carried in: sRGB values (what the eye sees of coarse dither),
// linear light, or CIELAB scaled by 1/100.
struct WorkSpace {
  enum Kind { kSrgb, kLinear, kLab } kind;
  std::array<Rgb, 16> palette;

  // The limits start inside out, so the first palette colour sets them all.
  Rgb lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};  // the box around the palette

  WorkSpace(Kind k, const Palette& pal) : kind(k) {
    for (int i = 0; i < 16; ++i) {
      // In the CIELAB case the r, g and b fields hold L, a and b divided by 100. FromLinear must
      // use the same scale and ToLab must undo it, or pixels and palette would no longer be
      // comparable.
      const Rgb& c = palette[i] = k == kSrgb   ? pal.srgb[i]
                                  : k == kLinear ? pal.linear[i]
                                                 : Rgb{pal.lab[i].l / 100, pal.lab[i].a / 100,
                                                       pal.lab[i].b / 100};
      lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b)};
      hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b)};
    }
  }
  Rgb FromLinear(const Rgb& c) const {
    if (kind == kSrgb) return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b)};
    if (kind == kLinear) return c;
    const Lab l = LinearToLab(c);
    return {l.l / 100, l.a / 100, l.b / 100};
  }
  // Keeps a pixel with its error inside what the palette can reach, so that error does
  // not pile up where the picture is brighter or more colourful than any EGA colour.
  Rgb Clamp(const Rgb& c) const {
    // Each channel is limited on its own, so this is the box around the palette and not the exact
    // set of its mixtures.
    return {std::clamp(c.r, lo.r, hi.r), std::clamp(c.g, lo.g, hi.g), std::clamp(c.b, lo.b, hi.b)};
  }
  // The nearest colour is sought in CIELAB whichever space carries the error, so each space needs
  // its way back.
  Lab ToLab(const Rgb& c) const {
    if (kind == kSrgb) return LinearToLab({SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b)});
    if (kind == kLinear) return LinearToLab(c);
    return {c.r * 100, c.g * 100, c.b * 100};
  }
};

// Serpentine error diffusion: even rows left to right, odd rows right to left, the
// kernel mirrored with them.
std::vector<uint8_t> Dither(const Image& img, const Options& o, const Palette& pal) {
  // For "none" the kernel stays empty, so no error is passed on and each pixel simply takes its
  // nearest colour.
  std::vector<Tap> kernel;
  int divisor = 1;
  if (o.dither == "fs") {
    kernel = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
    divisor = 16;
  } else if (o.dither == "jjn") {
    kernel = {{1, 0, 7}, {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
              {2, 1, 3}, {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}};
    divisor = 48;
  } else if (o.dither == "sierra") {
    kernel = {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4},
              {2, 1, 2}, {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}};
    divisor = 32;
  }
  const WorkSpace ws(o.space == "linear" ? WorkSpace::kLinear
                     : o.space == "lab"  ? WorkSpace::kLab
                                         : WorkSpace::kSrgb,
                     pal);
  const int W = img.w, H = img.h;
  // The error still to come, for this row and the next two.
  std::vector<Rgb> err(static_cast<size_t>(W) * 3);
  // Three rows serve as a ring: y, y + 1 and y + 2 fall in different slots, and row y + 3 takes
  // over the slot of row y.
  auto E = [&](int x, int y) -> Rgb& { return err[static_cast<size_t>(y % 3) * W + x]; };
  std::vector<uint8_t> out(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y) {
    const bool rtl = (y & 1) != 0;
    for (int i = 0; i < W; ++i) {
      const int x = rtl ? W - 1 - i : i;
      const Rgb s = ws.FromLinear(img.at(x, y));
      Rgb& e = E(x, y);
      const Rgb v = ws.Clamp({s.r + e.r, s.g + e.g, s.b + e.b});
      // The slot will serve a later row, so it must be emptied, but only after the line above has
      // used its error.
      e = Rgb{};
      const int k = Nearest(pal, ws.ToLab(v));
      out[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(k);
      const Rgb& pk = ws.palette[k];
      // The miss is measured from the clamped value, so what Clamp cut off is not carried on. With
      // strength 0.9 and a miss of 0.16, 0.144 is shared out; in the fs kernel the next pixel gets
      // 7/16 of it, 0.063.
      const Rgb q{(v.r - pk.r) * o.strength, (v.g - pk.g) * o.strength, (v.b - pk.b) * o.strength};
      for (const Tap& t : kernel) {
        // Mirroring sends the same-row shares to pixels still to come. In a row of 305 read right
        // to left, the first pixel is x = 304 and a dx of 1 leads to 303.
        const int tx = rtl ? x - t.dx : x + t.dx;
        // Shares that would fall outside the picture are dropped, not given to the other
        // neighbours.
        if (tx < 0 || tx >= W || y + t.dy >= H) continue;
        Rgb& d = E(tx, y + t.dy);
        const double f = static_cast<double>(t.w) / divisor;
        d.r += q.r * f;
        d.g += q.g * f;
        d.b += q.b * f;
      }
    }
  }
  return out;
}

// One stream of 4-bit pixels, row after row with no padding, high nibble first.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& idx) {
  // The size is rounded up so that an odd last pixel still gets a byte: 305 x 290 = 88,450 pixels
  // make 44,225 bytes. The bytes must start at zero because the loop ORs each nibble in. In that
  // width, the second row starts with pixel 305, the low nibble of byte 152.
  std::vector<uint8_t> bytes((idx.size() + 1) / 2, 0);
  for (size_t k = 0; k < idx.size(); ++k)
    bytes[k / 2] |= static_cast<uint8_t>((idx[k] & 15) << ((k & 1) ? 0 : 4));
  return bytes;
}

// The picture as it stands in the game's frame once fully revealed.
std::vector<uint8_t> FramePreview(const std::vector<uint8_t>& idx, int W, int H, bool helpPicture,
                                  int& fw, int& fh) {
  // All coordinates below are screen positions; put subtracts this corner and ignores whatever
  // falls outside. The result is 325 x 303 pixels, returned to the caller through fw and fh.
  const int x0 = 309, y0 = 14, x1 = 633, y1 = 316;
  fw = x1 - x0 + 1;
  fh = y1 - y0 + 1;
  std::vector<uint8_t> f(static_cast<size_t>(fw) * fh, 7);
  auto put = [&](int x, int y, uint8_t c) {
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1) f[static_cast<size_t>(y - y0) * fw + (x - x0)] = c;
  };
  auto bar = [&](int ax, int ay, int bx, int by, uint8_t c) {
    for (int y = ay; y <= by; ++y)
      for (int x = ax; x <= bx; ++x) put(x, y, c);
  };
  auto line = [&](int ax, int ay, int bx, int by, uint8_t c) {
    // One step for each pixel of the longer axis, both ends included. From (309, 14) to (318, 20)
    // that is 9 steps, and step 1 lands on (310, 15). If both ends are the same, n is 0 and a
    // single point is drawn.
    const int n = std::max(std::abs(bx - ax), std::abs(by - ay));
    for (int i = 0; i <= n; ++i) {
      const double t = n ? static_cast<double>(i) / n : 0.0;
      put(ax + static_cast<int>(std::floor((bx - ax) * t + 0.5)),
          ay + static_cast<int>(std::floor((by - ay) * t + 0.5)), c);
    }
  };
  auto frame = [&](int ax, int ay, int bx, int by, uint8_t c) {
    bar(ax, ay, bx, ay, c);
    bar(ax, by, bx, by, c);
    bar(ax, ay, ax, by, c);
    bar(bx, ay, bx, by, c);
  };
  bar(319, 21, 623, 309, 9);
  if (!helpPicture) bar(319, 290, 623, 309, 6);  // the label strip under the word stack
  line(309, 14, 318, 20, 0);
  line(309, 316, 318, 310, 0);
  line(633, 14, 624, 20, 0);
  line(633, 316, 624, 310, 0);
  // The frames follow the corner lines and so cover their end points; at (318, 20) the inner
  // frame's colour 15 wins.
  frame(309, 14, 633, 316, 0);
  frame(318, 20, 624, 310, 15);
  // Row 0 is left out because it would fall on screen row 20, the inner frame's top line. Rows
  // 1..289 land on 21..309 and columns 0..294 on 320..614; a smaller picture leaves the ground
  // visible.
  for (int r = 1; r < std::min(H, 290); ++r)
    for (int c = 0; c < std::min(W, 295); ++c) put(320 + c, 20 + r, idx[static_cast<size_t>(r) * W + c]);
  return f;
}

bool ParsePair(const char* s, double& a, double& b) {
  return std::sscanf(s, "%lf,%lf", &a, &b) == 2;
}

// Returns the exit status, so that main can report and leave in one statement.
int Fail(const std::string& msg) {
  std::fprintf(stderr, "viva-mkpic: %s\n", msg.c_str());
  return 1;
}

// Only s is lowered, so the suffix must be given in lower case; "HELP.PCT" then matches ".pct".
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on, so the main loop does not read the value as an option. The next argument is
    // taken whatever it starts with, which lets "--brightness -0.5" work.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "viva-mkpic: %s needs a value\n", a.c_str());
        std::exit(1);
      }
      return argv[++i];
    };
    auto number = [&](double lo, double hi) {
      const char* v = value();
      char* end = nullptr;
      const double d = std::strtod(v, &end);
      // The whole argument must be a number, so "1.5x" is refused. The range test is written as a
      // negation so that NaN, which fails every comparison, is refused too.
      if (end == v || *end || !(d >= lo && d <= hi)) {
        std::fprintf(stderr, "viva-mkpic: %s wants a number from %g to %g, not \"%s\"\n",
                     a.c_str(), lo, hi, v);
        std::exit(1);
      }
      return d;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--size") {
      const char* v = value();
      if (std::sscanf(v, "%dx%d", &o.w, &o.h) != 2 || o.w < 1 || o.h < 1 || o.w > 4096 ||
          o.h > 4096)
        return Fail("--size wants WxH, such as 305x290");
    } else if (a == "--center") {
      if (!ParsePair(value(), o.centerX, o.centerY) || !(o.centerX >= 0 && o.centerX <= 1) ||
          !(o.centerY >= 0 && o.centerY <= 1))
        return Fail("--center wants X,Y, fractions from 0 to 1");
    } else if (a == "--zoom") {
      o.zoom = number(1.0, 100.0);
    } else if (a == "--pixel-aspect") {
      o.pixelAspect = number(0.1, 10.0);
    } else if (a == "--brightness") {
      o.brightness = number(-1.0, 1.0);
    } else if (a == "--contrast") {
      o.contrast = number(0.0, 10.0);
    } else if (a == "--saturation") {
      o.saturation = number(0.0, 10.0);
    } else if (a == "--gamma") {
      o.gamma = number(0.1, 10.0);
    } else if (a == "--strength") {
      o.strength = number(0.0, 1.0);
    } else if (a == "--dither") {
      o.dither = value();
      if (o.dither != "fs" && o.dither != "jjn" && o.dither != "sierra" && o.dither != "none")
        return Fail("--dither wants fs, jjn, sierra or none");
    } else if (a == "--space") {
      o.space = value();
      if (o.space != "srgb" && o.space != "linear" && o.space != "lab")
        return Fail("--space wants srgb, linear or lab");
    } else if (a == "--preview") {
      o.preview = value();
    } else if (a == "--frame") {
      o.frame = value();
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + " (see --help)");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  o.input = positional[0];
  o.output = positional[1];
  // This depends on the name alone, even when --size is given, and it also decides whether the
  // frame preview has the label strip.
  const bool helpPicture = EndsWith(o.output, ".pct");
  if (o.w == 0) {
    if (EndsWith(o.output, ".pic")) {
      o.w = 305;
      o.h = 290;
    } else if (helpPicture) {
      o.w = 300;
      o.h = 290;
    } else {
      return Fail("OUTPUT is neither .pic nor .pct: give --size");
    }
  }

  Image src;
  std::string error;
  if (!LoadImage(o.input, src, error)) return Fail(o.input + ": " + error);

  // The crop: the picture's shape on screen, as large as fits, then zoomed.
  const double shape = o.w / (o.h * o.pixelAspect);  // width / height of the crop
  double cw = src.w, ch = src.h;
  if (cw / ch > shape)
    cw = ch * shape;
  else
    ch = cw / shape;
  cw /= o.zoom;
  ch /= o.zoom;
  // A centre near an edge slides the crop back inside the image: centre 0 gives a negative start,
  // which becomes 0. Zoom is at least 1, so the crop is no larger than the source and the upper
  // limit is not below the lower one.
  const double cx0 = std::clamp(o.centerX * src.w - cw / 2, 0.0, src.w - cw);
  const double cy0 = std::clamp(o.centerY * src.h - ch / 2, 0.0, src.h - ch);

  // Resampling comes before the adjustments so that it averages the source's own linear light.
  // Dithering must come last, since its result is palette indices, which cannot be averaged or
  // adjusted.
  Image img = Resample(src, cx0, cy0, cw, ch, o.w, o.h);
  Adjust(img, o);
  const Palette pal = MakePalette();
  const std::vector<uint8_t> idx = Dither(img, o, pal);
  const std::vector<uint8_t> bytes = Pack(idx);

  FILE* f = std::fopen(o.output.c_str(), "wb");
  if (!f) return Fail(o.output + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is called first in the test, so the file is closed even after a short write, and an
  // error that shows up only when buffered data is flushed is still reported.
  if (std::fclose(f) != 0 || !ok) return Fail(o.output + ": write failed");

  // The previews use the unpacked indices, one byte a pixel. They come after the picture itself,
  // so if one fails the output file has already been written.
  if (!o.preview.empty() &&
      !viva::platform::WritePalettePng(o.preview, idx.data(), o.w, o.h))
    return Fail(o.preview + ": cannot write");
  if (!o.frame.empty()) {
    int fw = 0, fh = 0;
    const std::vector<uint8_t> fr = FramePreview(idx, o.w, o.h, helpPicture, fw, fh);
    if (!viva::platform::WritePalettePng(o.frame, fr.data(), fw, fh))
      return Fail(o.frame + ": cannot write");
  }
  return 0;
}
