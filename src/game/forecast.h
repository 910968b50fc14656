// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace viva {
void UpdateForecast();
// The values UpdateForecast draws, for tests.
struct ForecastValues {
  int16_t barEdge, projectedMoves, percent, colour;
};
ForecastValues ComputeForecast();
}  // namespace viva
