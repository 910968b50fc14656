#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Serves the browser build on this machine only and prints its address.
#   serve-web.sh [DIR] [PORT]      (DIR: build-web/site, PORT: 8016 or VIVA_WEB_PORT)
set -euo pipefail
dir=${1:-build-web/site}
port=${2:-${VIVA_WEB_PORT:-8016}}
if [ ! -f "$dir/index.html" ]; then
  echo "serve-web.sh: $dir has no page; run make web first" >&2
  exit 1
fi
echo "Viva: http://127.0.0.1:$port/  (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$dir" "$port"
