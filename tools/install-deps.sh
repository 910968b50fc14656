#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game needs, when they are missing.
#   install-deps.sh run    what `make run` needs (build tools, SDL2)
#   install-deps.sh test   what `make test` needs as well (GoogleTest, the scripts' tools)
#   install-deps.sh ci     everything .ci/run uses (sanitizers, clang, Xvfb, packaging)
#   install-deps.sh fuzz   clang and its fuzzer runtime
#   install-deps.sh bench  Google Benchmark
#   install-deps.sh deb    what `make deb` needs to declare the package's dependencies
#   install-deps.sh words  what tools/words/build.sh needs to rebuild the word list
#   install-deps.sh web    Emscripten for the browser build
set -euo pipefail
what=${1:-run}
pkgs=(cmake g++ make pkg-config libsdl2-dev zlib1g-dev libgtest-dev libstb-dev)
test_pkgs=(python3 jq hershey-fonts-data)
case "$what" in
  run) ;;
  test) pkgs+=("${test_pkgs[@]}") ;;
  ci) pkgs+=("${test_pkgs[@]}" googletest libbenchmark-dev xvfb xauth xdotool python3-xlib
             openbox imagemagick sox clang libclang-rt-dev dpkg-dev emscripten node-acorn
             chromium) ;;
  fuzz) pkgs+=(python3 clang libclang-rt-dev) ;;
  bench) pkgs+=(libbenchmark-dev) ;;
  deb) pkgs+=(dpkg-dev) ;;
  web) pkgs=(cmake make python3 emscripten node-acorn) ;;
  words) pkgs+=(hunspell hunspell-ru aspell aspell-ru mythes-ru tesseract-ocr tesseract-ocr-rus
                fortunes-ru mueller7-dict dict-freedict-eng-rus)
         command -v npm >/dev/null || pkgs+=(nodejs npm) ;;
  *) echo "install-deps.sh: unknown set '$what' (run, test, ci, fuzz, bench, deb, words, web)" >&2; exit 2 ;;
esac
# npm may come with Node itself rather than from Debian.
if [ "$what" = ci ] && ! command -v npm >/dev/null; then pkgs+=(npm); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# The browser tests drive Chromium with puppeteer-core (it downloads no browser).
web_tests="$(dirname "$0")/../tests/web"
if [ "$what" = ci ] && [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund)
fi
