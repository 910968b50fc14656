#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds every data file in data/ from its sources, byte for byte the same each time.
# Each part has its own script in tools/assets/, run in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export VIVA_BUILD="$(cd "$build" && pwd)"
for s in tools/assets/*.sh; do
  echo "== $s"
  bash "$s"
done
