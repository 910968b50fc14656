#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window build on SDL's dummy video: the settings file's values are used unless the
# environment sets them, its bad lines are named by file and line; a machine without a
# sound device gets one clear line, not the sound library's noise.
#   window_settings.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
viva="$build/viva"
[ -x "$viva" ] || { echo "SKIP: $viva was not built (no SDL2)"; exit 77; }
[ -f "$src/data/rus_word.bin" ] || { echo "SKIP: the data are not built yet"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/viva" "$work/home" "$work/data"
cp "$src"/data/*.bin "$src"/data/*.chr "$src"/data/*.pct "$src"/data/cat.pic "$work/data/"
fail() { echo "FAIL: $*"; cat "$work/err"; exit 1; }
run() {  # run ENV...: a second of the game, its standard error in $work/err
  (cd "$work/data" && env -u DISPLAY -u WAYLAND_DISPLAY -u VIVA_VOLUME -u VIVA_SCALE \
    SDL_VIDEODRIVER=dummy HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/home/data" "$@" timeout -s TERM 1 "$viva" 2>"$work/err" >/dev/null)
}

printf '# the window\nVIVA_SCALE = 99\nVIVA_VOLUME=0\nscale 2\n' >"$work/config/viva/settings"
run SDL_AUDIODRIVER=nosuchdriver
grep -q "settings:2: VIVA_SCALE=\"99\": wants a number from 0.25 to 16; it is ignored" "$work/err" ||
  fail "the bad value is not named with its line"
grep -q "settings:4: \"scale 2\" is not NAME=VALUE" "$work/err" || fail "the bad line is not named"
# VIVA_VOLUME=0 in the file: no sound wanted, so no device is looked for.
grep -q "no sound device" "$work/err" && fail "volume 0 from the file was not used"
# The environment wins over the file.
run SDL_AUDIODRIVER=nosuchdriver VIVA_VOLUME=30
[ "$(grep -c "no sound device" "$work/err")" = 1 ] || fail "no single line about the sound device"

# Without a sound card, ALSA's own lines stay away.
if grep -q "no soundcards" /proc/asound/cards 2>/dev/null || [ ! -e /proc/asound/cards ]; then
  rm "$work/config/viva/settings"
  run SDL_AUDIODRIVER=alsa
  grep -q "ALSA lib" "$work/err" && fail "the sound library's noise shows"
  [ "$(grep -c "^viva: no sound device" "$work/err")" = 1 ] || fail "no single line about the sound device"
fi
echo "window settings: ok"
