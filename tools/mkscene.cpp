// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkscene: draws the pictures we make ourselves, as PPM images for viva-mkpic.
// Plain arithmetic only (detmath.h), so the same bytes come out on every machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detmath.h"

namespace {

using namespace viva::tools;

// Turns a scene name and an optional size into a binary PPM file. main checks the arguments, has
// Mandel compute the whole picture in memory as floating-point colours, and only then opens the
// output, so a bad argument leaves an existing file untouched. Mandel colours escaping points
// through Gradient, which blends neighbouring stops with Mix; rounding to bytes waits until main
// writes the pixels.
const char* const kUsage = R"(viva-mkscene: draws a picture of our own as a PPM (P6) image.

usage: viva-mkscene SCENE OUTPUT.ppm [WIDTH HEIGHT]

SCENE   mandel   the Mandelbrot set's seahorse valley, smoothly coloured
WIDTH, HEIGHT default 610 x 795: square pixels in the shape a 305 x 290 picture has on
a 4:3 screen, twice as large, so that viva-mkpic takes it whole, shrinks it and smooths
its edges. The same arguments always give the same bytes.
)";

struct Rgb {
  double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A cyclic gradient through deep blue, cyan, white, gold, red-brown and back.
Rgb Gradient(double t) {
  static const Rgb stops[] = {{0.00, 0.03, 0.25}, {0.05, 0.35, 0.75}, {0.55, 0.90, 1.00},
                              {1.00, 1.00, 0.85}, {1.00, 0.75, 0.15}, {0.75, 0.25, 0.05},
                              {0.25, 0.02, 0.20}};
  constexpr int n = sizeof stops / sizeof stops[0];
  t -= std::floor(t);
  // With t = 2.5 the fraction 0.5 gives p = 3.5, so the result lies halfway between stops 3 and 4.
  const double p = t * n;
  const int i = static_cast<int>(p);
  // The modulo joins the last stop to the first, and also covers i == n, which occurs when a tiny
  // negative t rounds up to 1.0 above.
  return Mix(stops[i % n], stops[(i + 1) % n], p - i);
}

std::vector<Rgb> Mandel(int w, int h) {
  // Seahorse valley, square pixels.
  const double cx = -0.7453, cy = 0.1127, height = 0.0130;
  // Width follows from height, so a different aspect ratio shows more or less at the sides.
  const double width = height * w / h;
  std::vector<Rgb> img(static_cast<size_t>(w) * h);
  const int maxIter = 1200;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double c0 = cx + (x + 0.5 - w / 2.0) * (width / w);
      // Subtracted because rows run downwards while the imaginary axis points up.
      const double c1 = cy - (y + 0.5 - h / 2.0) * (height / h);
      double zr = 0, zi = 0, r2 = 0;
      int n = 0;
      // Inside the main cardioid or the period-2 bulb: in the set, no need to iterate.
      const double q = (c0 - 0.25) * (c0 - 0.25) + c1 * c1;
      // Starting at maxIter skips both the loop and the colouring, leaving the pixel black.
      if (q * (q + (c0 - 0.25)) <= 0.25 * c1 * c1 || (c0 + 1) * (c0 + 1) + c1 * c1 <= 0.0625)
        n = maxIter;
      for (; n < maxIter; ++n) {
        const double nr = zr * zr - zi * zi + c0;
        // Needs the old zr, hence the temporary nr.
        zi = 2 * zr * zi + c1;
        zr = nr;
        r2 = zr * zr + zi * zi;
        // A radius far beyond 2 makes the smooth count more accurate, and keeps both logarithms
        // below positive: 0.5 * ln(1e6) is about 6.9.
        if (r2 > 1e6) break;
      }
      Rgb c{0, 0, 0};
      if (n < maxIter) {
        // Smooth count: n + 1 - log2(log|z|).
        const double nu = n + 1 - DetLog(0.5 * DetLog(r2)) / kLn2;
        c = Gradient(DetLog(nu + 1) * 0.9);
      }
      img[static_cast<size_t>(y) * w + x] = c;
    }
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3 && argc != 5) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string scene = argv[1];
  int w = 610, h = 795;
  if (argc == 5) {
    w = std::atoi(argv[3]);
    h = std::atoi(argv[4]);
    // Also catches non-numeric text, for which atoi gives 0.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
      std::fputs("viva-mkscene: WIDTH and HEIGHT from 1 to 8192\n", stderr);
      return 1;
    }
  }
  std::vector<Rgb> img;
  if (scene == "mandel") {
    img = Mandel(w, h);
  } else {
    std::fprintf(stderr, "viva-mkscene: unknown scene \"%s\" (see --help)\n", scene.c_str());
    return 1;
  }
  // Binary mode, since newline translation would corrupt the pixel data.
  FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  std::vector<unsigned char> bytes;
  bytes.reserve(img.size() * 3);
  auto byte = [](double v) {
    // Rounds to nearest, so 0.25 becomes 64; clamping comes before the cast, which is undefined
    // for out-of-range values.
    return static_cast<unsigned char>(std::clamp(std::floor(v * 255.0 + 0.5), 0.0, 255.0));
  };
  for (const Rgb& c : img) {
    bytes.push_back(byte(c.r));
    bytes.push_back(byte(c.g));
    bytes.push_back(byte(c.b));
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it can itself fail
  // when flushing buffered data.
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "viva-mkscene: %s: write failed\n", argv[2]);
    return 1;
  }
  return 0;
}
