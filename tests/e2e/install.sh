#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures for one prefix (without the tests), installs into another under umask 077
# and plays the installed game from an empty folder: it must find its data beside itself
# (bin/../share/viva), keep RECORDS in the user's data folder, and its manual must name
# the folder it was installed to; every folder the install made is readable by all.
set -euo pipefail
build=$1
src=$2
for f in egac16.bin trip.chr goth.chr rus_word.bin rus_tabl.bin help.pct; do
  if [ ! -f "$src/data/$f" ]; then echo "SKIP: data/$f is not built yet"; exit 77; fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
configured=$tmp/configured
prefix=$tmp/prefix
# Without the tests, GoogleTest is not needed.
cmake -S "$src" -B "$tmp/build" -DCMAKE_INSTALL_PREFIX="$configured" -DVIVA_WITH_SDL=OFF \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >/dev/null 2>&1 || { echo "FAIL: configuring without the tests"; exit 1; }
cmake --build "$tmp/build" -j "$(nproc)" --target viva-headless >/dev/null
(umask 077 && cmake --install "$tmp/build" --prefix "$prefix" >/dev/null)
test ! -e "$configured"
test -x "$prefix/bin/viva-headless"
test -f "$prefix/share/viva/egac16.bin"
test -f "$prefix/share/viva/help.pct"
ls "$prefix"/share/viva/*.pic >/dev/null
test -f "$prefix/share/applications/org.vivagame.Viva.desktop"
test -f "$prefix/share/metainfo/org.vivagame.Viva.metainfo.xml"
test -f "$prefix/share/doc/viva/copyright"
test -f "$prefix/share/doc/viva/changelog"
test -f "$prefix/share/man/man6/viva.6"
test -f "$prefix/share/man/man6/viva-headless.6"
grep -q -F "$prefix/share/viva" "$prefix/share/man/man6/viva.6"
! grep -q '@VERSION@\|@DATE@' "$prefix"/share/man/man6/*.6
test -f "$prefix/share/icons/hicolor/256x256/apps/viva.png"
test -f "$prefix/share/icons/hicolor/scalable/apps/viva.svg"
# Readable by all whatever the umask the install ran under.
[ -z "$(find "$prefix" -type d ! -perm -0755)" ]

# --help and --version answer without starting anything.
"$prefix/bin/viva-headless" -- --version | grep -q '^viva '
"$prefix/bin/viva-headless" -- --help | grep -q 'VIVA_DATA'

# From another folder, with no data of its own: the title, a key, then Alt-E at the board.
elsewhere=$tmp/elsewhere
home=$tmp/home
mkdir -p "$elsewhere" "$home"
cat > "$tmp/script" <<'S'
wait 4000
key Enter
wait 8000
key Enter
wait 3000
key Alt-E
S
play() {  # play PREFIX HOME: the installed game from the empty folder, then Alt-E
  rm -f "$tmp/state.json"
  (cd "$elsewhere" && env -u VIVA_DATA HOME="$2" XDG_DATA_HOME="$2/data" \
    "$1/bin/viva-headless" --script "$tmp/script" --state "$tmp/state.json" --max-ms 600000)
  grep -q '"Exit": *0' "$tmp/state.json"
  test -f "$2/data/viva/RECORDS"
  test ! -e "$1/share/viva/RECORDS"
  test -z "$(ls -A "$elsewhere")"
}
play "$prefix" "$home"
# The whole tree moved elsewhere still plays.
mv "$prefix" "$tmp/moved"
play "$tmp/moved" "$tmp/home2"

# A missing data folder is a clear error naming where the game looked (the main build's
# installed folder does not exist on a machine where the game is not installed).
installed=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")/share/viva
if [ ! -d "$installed" ]; then
  empty=$tmp/empty
  mkdir -p "$empty"
  if (cd "$empty" && env VIVA_DATA="$empty/none" "$build/viva-headless" 2>"$tmp/err"); then
    echo "expected a failure without data"; exit 1
  fi
  grep -q "$empty/none (VIVA_DATA)" "$tmp/err"
  grep -q "$installed" "$tmp/err"
fi
echo "install: ok"
