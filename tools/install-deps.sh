#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game needs, when they are missing.
#   install-deps.sh run    what `make run` needs (build tools, SDL2)
#   install-deps.sh test   what every test of `make test` needs as well (GoogleTest, Xvfb
#                          and the window tests' tools, Emscripten and Chromium with the
#                          browser tests' npm packages)
#   install-deps.sh ci     everything .ci/run uses (sanitizers, clang, benchmarks, packaging)
#   install-deps.sh fuzz   clang and its fuzzer runtime
#   install-deps.sh bench  Google Benchmark
#   install-deps.sh deb    what `make deb` and dist/check-deb.sh need (dpkg-dev, lintian,
#                          the desktop entry's and AppStream's validators)
#   install-deps.sh assets what `make assets` needs beyond the build (the icons' renderer)
#   install-deps.sh words  what tools/words/build.sh needs to rebuild the word list
#   install-deps.sh web    Emscripten for the browser build
# Another apt-get or dpkg at work (an update running in the background) is waited for.
set -euo pipefail
what=${1:-run}
pkgs=(cmake g++ make pkg-config libsdl2-dev zlib1g-dev libgtest-dev libstb-dev)
test_pkgs=(python3 jq hershey-fonts-data xvfb xauth xdotool x11-utils python3-xlib openbox
           imagemagick sox emscripten node-acorn chromium)
deb_pkgs=(dpkg-dev lintian desktop-file-utils appstream)
case "$what" in
  run) ;;
  test) pkgs+=("${test_pkgs[@]}") ;;
  ci) pkgs+=("${test_pkgs[@]}" "${deb_pkgs[@]}" googletest libbenchmark-dev clang
             libclang-rt-dev) ;;
  fuzz) pkgs+=(python3 clang libclang-rt-dev) ;;
  bench) pkgs+=(libbenchmark-dev) ;;
  deb) pkgs+=("${deb_pkgs[@]}") ;;
  assets) pkgs+=(python3 hershey-fonts-data librsvg2-bin imagemagick) ;;
  web) pkgs=(cmake make python3 emscripten node-acorn) ;;
  words) pkgs+=(hunspell hunspell-ru aspell aspell-ru mythes-ru tesseract-ocr tesseract-ocr-rus
                fortunes-ru mueller7-dict dict-freedict-eng-rus)
         command -v npm >/dev/null || pkgs+=(nodejs npm) ;;
  *) echo "install-deps.sh: unknown set '$what' (run, test, ci, fuzz, bench, deb, assets, words, web)" >&2
     exit 2 ;;
esac
# npm may come with Node itself rather than from Debian.
if [[ $what == test || $what == ci ]] && ! command -v npm >/dev/null; then pkgs+=(npm); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  # Another apt-get or dpkg holding a lock is waited for, up to ten minutes: dpkg's lock
  # by apt's own option, the package lists' lock (which that option leaves out) by retrying.
  apt() {
    local try log
    log=$(mktemp)
    for try in $(seq 1 60); do
      if DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        return 0
      fi
      grep -q -i 'could not get lock\|unable to lock' "$log" || break
      [ "$try" -eq 1 ] && echo "install-deps.sh: waiting for the package manager's lock" >&2
      sleep 10
    done
    cat "$log" >&2
    rm -f "$log"
    return 1
  }
  apt update -qq
  apt install -y -qq "${missing[@]}"
fi
# The browser tests drive Chromium with puppeteer-core (it downloads no browser).
web_tests="$(dirname "$0")/../tests/web"
if [[ $what == test || $what == ci ]] && [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund) ||
    echo "install-deps.sh: npm ci in tests/web failed; the browser tests will be skipped" >&2
fi
