#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser tests, from ctest:  run.sh CASE BUILD_DIR SOURCE_DIR
# CASE "build" makes the browser build they use (BUILD_DIR/web); the others are cases of
# page_test.mjs. Without Emscripten, the npm packages or a browser they skip (exit 77).
set -u
case=${1:?case} build=${2:?build dir} src=${3:?source dir}
web="$build/web"
skip() { echo "SKIP: $*"; exit 77; }
command -v emcc >/dev/null || skip "no emcc (apt-get install emscripten node-acorn)"
[ -d "$src/tests/web/node_modules/puppeteer-core" ] ||
  skip "no puppeteer-core (npm ci --prefix tests/web)"
browser=${VIVA_CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}
[ -x "$browser" ] || skip "no browser at $browser (apt-get install chromium)"
if [ "$case" = build ]; then
  exec make -C "$src" --no-print-directory web-build WEB_BUILD="$web" JOBS=4
fi
[ -f "$web/viva.js" ] || skip "the browser build is missing"
[ -x "$build/viva-mkdict" ] && [ -x "$build/viva-headless" ] || skip "the tools are not built yet"
VIVA_CHROMIUM=$browser exec node "$src/tests/web/page_test.mjs" "$web" "$src" "$build" "$case"
