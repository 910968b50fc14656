// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic from + - * / only (and exact frexp, ldexp, floor), so the asset tools give
// the same bytes on every machine and with every C library.
#pragma once
#include <cmath>

namespace viva::tools {

inline constexpr double kLn2 = 0.69314718055994530942;
inline constexpr double kPi = 3.14159265358979323846;

inline double DetLog(double x) {
  int e = 0;
  double m = std::frexp(x, &e) * 2.0;  // exact; m in [1, 2)
  --e;
  if (m > 1.41421356237309504880) {
    m *= 0.5;
    ++e;
  }
  const double t = (m - 1.0) / (m + 1.0);
  const double t2 = t * t;
  double term = t, sum = 0.0;
  for (int k = 1; k <= 41; k += 2) {
    sum += term / k;
    term *= t2;
  }
  return 2.0 * sum + e * kLn2;
}

inline double DetExp(double x) {
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 24; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

inline double DetPow(double x, double y) { return x <= 0.0 ? 0.0 : DetExp(y * DetLog(x)); }

inline double DetSin(double x) {
  x -= 2.0 * kPi * std::floor(x / (2.0 * kPi) + 0.5);  // [-pi, pi]
  const double x2 = x * x;
  double term = x, sum = 0.0;
  for (int n = 1; n < 40; n += 2) {
    sum += term;
    term *= -x2 / ((n + 1) * (n + 2));
  }
  return sum;
}

}  // namespace viva::tools
